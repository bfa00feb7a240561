/*
 * Fills a profile popup from one of two sources. The own-profile forms copy the signed-in player's
 * record once, in the constructor. The normal form starts blank: setUserId() sends a request, and
 * the answer arrives through the hub event subscribed in onStageChanged() and lands in setData().
 * The window has to be on the stage when that event fires, because the subscription exists only
 * there. The gift and follow handlers then act on the id that shownUserId() gives.
 */
#include "game/view/window/UserProfileWindow.h"

#include <vector>

#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "game/supportClass/SupportClass.h"
#include "game/view/avatar/Avatar.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

namespace {

constexpr std::string_view kSquare = "type=square";
constexpr std::string_view kLarge = "type=large";

// A social-network picture in its large size; any other address unchanged.
std::string largePicture(std::string address) {
  // The size test keeps the subtraction from wrapping below zero on a short address. Only an
  // ending matches: "a?type=square" becomes "a?type=large", while "a?type=square&x=1" stays as it
  // is.
  if (address.size() >= kSquare.size() &&
      address.compare(address.size() - kSquare.size(), kSquare.size(), kSquare) == 0) {
    address.replace(address.size() - kSquare.size(), kSquare.size(), kLarge);
  }
  return address;
}

ClientToServerCommand& protocol() {
  return MainCommand::getInstance().clientToServerCommand;
}

}  // namespace

struct UserProfileWindow::Parts {
  std::shared_ptr<runtime::TextField> displayNameTxt, moneyTxt, biggestWonTxt, jackpotTxt;
  std::shared_ptr<Avatar> avatar;
  // The last three stay null in the own-profile forms, which is why the setters test a button
  // before touching it.
  runtime::Node::Ptr closeButton, sendGiftButton, followButton, unfollowButton;
  std::vector<runtime::Subscription> controls;
  runtime::Subscription profileAnswer;
};

UserProfileWindow::UserProfileWindow(std::string_view form)
    : parts_(std::make_unique<Parts>()), form_(form) {
  // A form that matches neither named constant falls through to the guest symbol here and to the
  // player's own picture below.
  const bool other = form_ == NORMAL_FORM;
  addContent(other                    ? "zUserProfileWindow"
             : form_ == FACEBOOK_FORM ? "zUserProfileFacebookWindow"
                                      : "zUserProfileGuestWindow");
  const runtime::Node& root = *content;
  Parts& p = *parts_;
  p.displayNameTxt = part<runtime::TextField>(root, "displayNameTxt");
  p.moneyTxt = part<runtime::TextField>(root, "moneyTxt");
  p.biggestWonTxt = part<runtime::TextField>(root, "biggestWonTxt");
  p.jackpotTxt = part<runtime::TextField>(root, "jackpotTxt");
  p.avatar = part<Avatar>(root, "avatar");
  p.closeButton = part<runtime::Node>(root, "closeButton");
  p.controls.push_back(p.closeButton->subscribe(PointerEvent::MOUSE_UP, [this](Event&) {
    // Closing may release the last outside reference, so this one holds the window until the
    // handler returns.
    const runtime::Node::Ptr keep = shared_from_this();
    close(NO_EFFECT);
  }));

  if (!other) {
    const std::shared_ptr<MyInfo>& info = mainData.myInfo();
    p.displayNameTxt->setText(info->displayName.value_or(""));
    p.moneyTxt->setText(SupportClass::formatNumber(info->chips.value_or(0)));
    p.biggestWonTxt->setText(SupportClass::formatNumber(info->biggestWon.value_or(0)));
    p.jackpotTxt->setText(std::to_string(info->jackPots.value_or(0)));
    if (form_ == FACEBOOK_FORM) {
      // Without a social-network record no picture is requested, and the avatar stays as the
      // symbol made it.
      if (const std::shared_ptr<FacebookData>& social = mainData.facebookData()) {
        p.avatar->addImg(social->avatarLarge);
      }
    } else {
      p.avatar->addImg(info->avatar.value_or(""));
    }
    return;
  }

  // Clears whatever text the symbol carries until setData() has a profile to show.
  for (const auto& text : {p.displayNameTxt, p.moneyTxt, p.biggestWonTxt, p.jackpotTxt}) {
    text->setText("");
  }
  p.sendGiftButton = part<runtime::Node>(root, "sendGiftButton");
  p.followButton = part<runtime::Node>(root, "followButton");
  p.unfollowButton = part<runtime::Node>(root, "unfollowButton");
  // Both start hidden: setData() reveals the gift button if the profile allows a gift, and
  // setIsFriend(false) reveals the follow button.
  p.sendGiftButton->setVisible(false);
  p.followButton->setVisible(false);
  p.controls.push_back(p.sendGiftButton->subscribe(PointerEvent::MOUSE_UP, [this](Event&) {
    const runtime::Node::Ptr keep = shared_from_this();
    // The id is read before the dispatch, because a listener may switch the window to another
    // player through setUserId() or setData().
    const std::string target = shownUserId();
    dispatch(SEND_GIFT_BUTTON_CLICK);
    setCanSendGift(false);
    protocol().sendGift(target);
  }));
  p.controls.push_back(p.followButton->subscribe(PointerEvent::MOUSE_UP, [this](Event&) {
    // The two buttons swap at once, without waiting for the server to answer the request.
    parts_->followButton->setVisible(false);
    parts_->unfollowButton->setVisible(true);
    protocol().addFriend(shownUserId());
  }));
  p.controls.push_back(p.unfollowButton->subscribe(PointerEvent::MOUSE_UP, [this](Event&) {
    parts_->unfollowButton->setVisible(false);
    parts_->followButton->setVisible(true);
    protocol().removeFriend(shownUserId());
  }));
}

// Defined here, where Parts is complete, because unique_ptr needs the full type to destroy it.
UserProfileWindow::~UserProfileWindow() = default;

void UserProfileWindow::setUserId(const std::string& id) {
  // Stored before the request goes out, so the id is in place whenever the answer handler copies
  // it into the record.
  userId_ = id;
  protocol().getPlayerProfile(id);
}

void UserProfileWindow::setIsFriend(bool value) {
  isFriend_ = value;
  if (parts_->followButton) {
    parts_->followButton->setVisible(!value);
  }
}

void UserProfileWindow::setCanSendGift(bool value) {
  canSendGift_ = value;
  if (parts_->sendGiftButton) {
    parts_->sendGiftButton->setVisible(value);
  }
}

void UserProfileWindow::setData(std::shared_ptr<PlayerProfile> profile) {
  data_ = std::move(profile);
  // A null profile clears data_ but leaves the texts, picture and buttons as they were;
  // shownUserId() then falls back to userId_.
  if (!data_) {
    return;
  }
  Parts& p = *parts_;
  p.displayNameTxt->setText(data_->displayName);
  p.moneyTxt->setText(SupportClass::formatNumber(data_->chips));
  p.biggestWonTxt->setText(SupportClass::formatNumber(data_->biggestWon));
  p.jackpotTxt->setText(SupportClass::formatNumber(data_->jackpots));
  setCanSendGift(data_->canSend);
  p.avatar->addImg(largePicture(data_->avatar));
}

void UserProfileWindow::onStageChanged() {
  // Runs on entering and on leaving the stage. Leaving drops the subscription, and coming back
  // makes a new one.
  if (form_ != NORMAL_FORM || !onStage()) {
    parts_->profileAnswer.reset();
    return;
  }
  parts_->profileAnswer = mainData.subscribe(MainData::UPDATE_PLAYER_PROFILE, [this](Event&) {
    const std::shared_ptr<PlayerProfile>& answer = mainData.playerProfile();
    if (answer) {
      // Writes the id last asked for into the hub's own record, which answer points at, so that
      // later gift and follow requests name that player.
      answer->uid = userId_;
    }
    setData(answer);
  });
}

std::string UserProfileWindow::shownUserId() const {
  return data_ ? data_->uid : userId_;
}

}  // namespace quintara::game
