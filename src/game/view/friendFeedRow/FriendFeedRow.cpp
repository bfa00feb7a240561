/*
 * Draws one feed entry by looking up its code in a table that gives the text, the description's
 * width and the extra display. setData() hides all extras, fills the row through that table and
 * calls layOut() last, since the positions depend on the wrapped text. Controls are wired once in
 * the constructor through onRelease(); a release swaps the control for its mark and sends the
 * request. The entry is shared, so onProfileGiftSent() can write the sent state back into its data
 * for later drawings.
 */
#include "game/view/friendFeedRow/FriendFeedRow.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "game/supportClass/SupportClass.h"
#include "game/view/avatar/Avatar.h"
#include "game/view/window/UserProfileWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/HtmlMarkup.h"
#include "runtime/TextField.h"

namespace quintara::game {

namespace {

using nlohmann::json;

// Takes whole and fractional numbers alike; a missing key, another type, or details that are not
// an object give 0, so a damaged entry still draws.
double number(const json& details, const char* key) {
  if (details.is_object()) {
    const auto it = details.find(key);
    if (it != details.end() && it->is_number()) {
      return it->get<double>();
    }
  }
  return 0;
}

// Stricter than number(): a value written as 2.0 is not an integer in JSON terms and gives 0.
int integer(const json& details, const char* key) {
  if (details.is_object()) {
    const auto it = details.find(key);
    if (it != details.end() && it->is_number_integer()) {
      return it->get<int>();
    }
  }
  return 0;
}

// Only a real boolean true counts. A missing key, 1 or "true" all mean no, and the row then shows
// the sent mark in place of the gift control.
bool canSend(const json& details) {
  if (!details.is_object()) {
    return false;
  }
  const auto it = details.find("canSend");
  return it != details.end() && it->is_boolean() && it->get<bool>();
}

std::string machineName(int slotsId) {
  switch (slotsId) {
    case 1:
      return "Commoner Slot";
    case 2:
      return "Noble Slot";
    case 3:
      return "Royal Slot";
    default:
      return "slotName";
  }
}

ClientToServerCommand& command() {
  return MainCommand::getInstance().clientToServerCommand;
}

}  // namespace

// What each code shows: its text after the bold name, the description's width, whether "data"
// is read, and the extra display.
struct FriendFeedRow::Kind {
  // Matched exactly, including case, by kindOf().
  std::string_view code;
  double width;
  // When false, the entry's data is not parsed and text and extra receive a null JSON value.
  bool readsData;
  std::string (*text)(const json& details);
  // May be null for a code with no extra display, so setData() checks it before the call.
  void (FriendFeedRow::*extra)(const json& details);
};

// The table is a function-local static, so the returned pointer stays valid after the call. Null
// means an unknown code, which callers must handle. A new code needs an entry here, and the
// array's size raised with it.
const FriendFeedRow::Kind* FriendFeedRow::kindOf(std::string_view code) {
  static const std::array<Kind, 7> kinds{{
      {"WJ", WIDE_DESCRIPTION, true,
       [](const json& d) {
         return " has won " + SupportClass::formatNumber(number(d, "jackpot")) +
                " gold jackpot in " + machineName(integer(d, "slotsId")) + ". Congrat !!!";
       },
       &FriendFeedRow::showJackpotIcon},
      {"S5", WIDE_DESCRIPTION, true,
       [](const json&) { return std::string(" has spinned 5-in-a-row "); },
       &FriendFeedRow::showSymbolIcon},
      {"FP", WIDE_DESCRIPTION, false,
       [](const json&) { return std::string(" played the first time."); }, nullptr},
      {"OM", GIFT_OFFER_DESCRIPTION, true,
       [](const json&) {
         return std::string(" ran out of money. Do you want to send him/her a gift?");
       },
       &FriendFeedRow::showGiftOffer},
      {"AF", WIDE_DESCRIPTION, false, [](const json&) { return std::string(" has followed you"); },
       &FriendFeedRow::showFollow},
      {"AB", WIDE_DESCRIPTION, false,
       [](const json&) { return std::string(" added you to his/her friend list"); }, nullptr},
      {"SG", GIFT_RECEIVED_DESCRIPTION, true,
       [](const json&) { return std::string(" has sent you a gift"); },
       &FriendFeedRow::showGiftReceived},
  }};
  for (const Kind& kind : kinds) {
    if (kind.code == code) {
      return &kind;
    }
  }
  return nullptr;
}

std::string FriendFeedRow::describe(std::string_view code, const std::string& name,
                                    const json& details) {
  const Kind* kind = kindOf(code);
  // The name is escaped because it goes into HTML text, where a "<" in it would otherwise be read
  // as markup. The kind's own text is appended unescaped, so it must stay free of unescaped
  // outside strings.
  return kind ? "<b>" + runtime::HtmlMarkup::escape(name) + "</b>" + kind->text(details)
              : std::string();
}

FriendFeedRow::FriendFeedRow() {
  addContent("zFriendFeedRow");
  const runtime::Node& root = *content;
  time_ = part<runtime::TextField>(root, "time");
  description_ = part<runtime::TextField>(root, "description");
  followButton_ = part<runtime::Node>(root, "followButton");
  sendGiftButton_ = part<runtime::Node>(root, "sendGiftButton");
  sendBackButton_ = part<runtime::Node>(root, "sendBackButton");
  acceptButton_ = part<runtime::Node>(root, "acceptButton");
  sendButton_ = part<runtime::Node>(root, "sendButton");
  sentStatus_ = part<runtime::Node>(root, "sentStatus");
  doneStatus_ = part<runtime::Node>(root, "doneStatus");
  slotIcon_ = part<runtime::Clip>(root, "slotIcon");
  avatar_ = part<Avatar>(root, "avatar");
  deleteButton_ = part<runtime::Node>(root, "deleteButton");
  background_ = part<runtime::Node>(root, "background");
  line_ = part<runtime::Node>(root, "line");

  description_->setMouseEnabled(false);
  // The extras start hidden, which also keeps the gift and follow handlers, which read data_
  // unchecked, out of reach until an entry is set.
  hideExtras();
  releases_.push_back(onRelease(avatar_, &FriendFeedRow::openProfile));
  releases_.push_back(onRelease(deleteButton_, &FriendFeedRow::remove));
  releases_.push_back(onRelease(sendGiftButton_, &FriendFeedRow::sendGift));
  releases_.push_back(onRelease(sendBackButton_, &FriendFeedRow::sendBack));
  releases_.push_back(onRelease(acceptButton_, &FriendFeedRow::accept));
  releases_.push_back(onRelease(followButton_, &FriendFeedRow::follow));
}

// The handler uses shared_from_this(), so the row must be owned by a shared_ptr by the time a
// release comes; the constructor itself only subscribes.
runtime::Subscription FriendFeedRow::onRelease(const runtime::Node::Ptr& control,
                                               void (FriendFeedRow::*action)()) {
  return control->subscribe(runtime::PointerEvent::MOUSE_UP, [this, action](runtime::Event&) {
    // The owner may drop this row while it handles the release (a deletion redraws the feed).
    const runtime::Node::Ptr keep = shared_from_this();
    (this->*action)();
  });
}

void FriendFeedRow::hideExtras() {
  for (const runtime::Node::Ptr& node : {followButton_, sendGiftButton_, sendBackButton_,
                                         acceptButton_, sendButton_, sentStatus_, doneStatus_}) {
    node->setVisible(false);
  }
  slotIcon_->setVisible(false);
  // Stopped as well as hidden, so that the clip does not go on playing out of sight.
  slotIcon_->stop();
}

void FriendFeedRow::setData(std::shared_ptr<FeedEntry> entry) {
  data_ = std::move(entry);
  // Runs before the null check, so clearing the entry also takes away controls that would act on
  // it. The picture and the texts keep what they showed.
  hideExtras();
  if (!data_) {
    return;
  }
  const FeedEntry& feed = *data_;
  avatar_->addImg(feed.refAvatar);
  // Sets the wide box first, so that an unknown code, which returns early, does not keep the
  // narrower width of an earlier entry.
  description_->setBoxWidth(WIDE_DESCRIPTION);
  time_->setText(SupportClass::convertTimeToString(static_cast<std::int64_t>(feed.ago)));
  const Kind* kind = kindOf(feed.code);
  if (!kind) {
    description_->setHtmlText("");
    layOut();
    return;
  }
  // With exceptions turned off, malformed data gives a discarded value instead of throwing. That
  // value is not an object, so the helpers above fall back to 0 or false.
  const json details = kind->readsData ? json::parse(feed.data, nullptr, false) : json();
  description_->setHtmlText(describe(feed.code, feed.refName, details));
  description_->setBoxWidth(kind->width);
  if (kind->extra) {
    (this->*(kind->extra))(details);
  }
  layOut();
}

void FriendFeedRow::layOut() {
  time_->setY(description_->y() + description_->height() + 5);
  background_->setHeight(time_->y() + time_->height() + 5);
  line_->setY(background_->height() - line_->height());
}

void FriendFeedRow::showJackpotIcon(const json&) {
  slotIcon_->gotoAndStop("jackpot");
  slotIcon_->setVisible(true);
}

void FriendFeedRow::showSymbolIcon(const json& details) {
  // A value absent from the details adds 0 to the frame number.
  slotIcon_->gotoAndStop(integer(details, "slotsId") + integer(details, "icon"));
  slotIcon_->setVisible(true);
}

void FriendFeedRow::showGiftOffer(const json& details) {
  // Placed even while hidden: a gift sent later shows the mark where the button was.
  sentStatus_->setX(GIFT_OFFER_SENT_X);
  (canSend(details) ? sendGiftButton_ : sentStatus_)->setVisible(true);
}

void FriendFeedRow::showFollow(const json&) {
  followButton_->setVisible(true);
}

void FriendFeedRow::showGiftReceived(const json& details) {
  // The gift offer uses the same mark at another x, so the position is set each time and not only
  // once.
  sentStatus_->setX(GIFT_RECEIVED_SENT_X);
  (canSend(details) ? sendBackButton_ : sentStatus_)->setVisible(true);
  // Shown whatever canSend says: accepting the gift and sending one back are separate actions.
  acceptButton_->setVisible(true);
}

void FriendFeedRow::swap(const runtime::Node::Ptr& control, const runtime::Node::Ptr& mark) {
  control->setVisible(false);
  mark->setVisible(true);
}

// Differs from sendBack() only in the control it replaces; the request is the same.
void FriendFeedRow::sendGift() {
  swap(sendGiftButton_, sentStatus_);
  command().sendGift(std::to_string(data_->refUserId));
}

void FriendFeedRow::sendBack() {
  swap(sendBackButton_, sentStatus_);
  command().sendGift(std::to_string(data_->refUserId));
}

void FriendFeedRow::accept() {
  swap(acceptButton_, doneStatus_);
  // Names the feed entry's own id, whereas the gift and follow requests name the other player's
  // id.
  command().acceptGift(data_->id);
}

void FriendFeedRow::follow() {
  swap(followButton_, doneStatus_);
  command().addFriend(std::to_string(data_->refUserId));
}

// Only announces the wish: the row neither hides itself nor touches the feed list, which is left
// to the listener.
void FriendFeedRow::remove() {
  dispatch(DELETE_FEED);
}

void FriendFeedRow::openProfile() {
  // The picture can be released before any entry is set, unlike the extras, which stay hidden
  // until then.
  if (!data_) {
    return;
  }
  const std::string userId = std::to_string(data_->refUserId);
  auto profile = std::make_shared<UserProfileWindow>(UserProfileWindow::NORMAL_FORM);
  // Held in a single member, so opening another profile from this row replaces the subscription to
  // the earlier window.
  profileGift_ = profile->subscribe(UserProfileWindow::SEND_GIFT_BUTTON_CLICK,
                                    [this](runtime::Event&) { onProfileGiftSent(); });
  profile->setUserId(userId);
  bool isFriend = false;
  // The list may be null, in which case the player counts as no friend.
  if (const std::shared_ptr<FriendList>& friends = mainData.friendList()) {
    for (const FriendEntry& entry : *friends) {
      isFriend = isFriend || entry.uid == userId;
    }
  }
  profile->setIsFriend(isFriend);
  WindowLayer::getInstance()->openWindow(profile);
}

void FriendFeedRow::onProfileGiftSent() {
  // At most one of the two controls is visible, since each belongs to a different code. For other
  // codes, or once a gift is sent, neither is and no mark changes.
  if (sendBackButton_->visible()) {
    swap(sendBackButton_, sentStatus_);
  } else if (sendGiftButton_->visible()) {
    swap(sendGiftButton_, sentStatus_);
  }
  json details = json::parse(data_->data, nullptr, false);
  // Data that does not parse to an object is left as it is. Otherwise the rewritten text makes
  // canSend() false the next time setData() reads this entry.
  if (details.is_object()) {
    details["canSend"] = false;
    data_->data = details.dump();
  }
}

}  // namespace quintara::game
