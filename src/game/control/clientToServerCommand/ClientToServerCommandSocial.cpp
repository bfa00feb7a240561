// The social, profile and store requests of ClientToServerCommand, their answers into the hub,
// and the friend list built from the game-server client's buddy list.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/control/clientToServerCommand/ClientToServerCommand.h"
#include "game/dataField/DataField.h"
#include "game/dataField/SlotMachineField.h"
#include "game/model/MainData.h"
#include "net/GameClient.h"

namespace quintara::game {

namespace {

// A std::string_view does not turn into a std::string implicitly, so the put calls below get their
// key through this one conversion.
std::string key(std::string_view k) {
  return std::string(k);
}

// A missing text comes back as an empty string, so callers cannot tell an absent key from an empty
// value. The result is a copy and may outlive the answer it was read from.
std::string textOf(const net::TypedObject& o, std::string_view k) {
  const std::string* text = o.getString(k);
  return text ? *text : std::string();
}

// A missing number counts as 0. A double holds whole numbers exactly only up to 2^53, so
// 9007199254740993 would come out as 9007199254740992.
double longOf(const net::TypedObject& o, std::string_view k) {
  return static_cast<double>(o.getLong(k).value_or(0));
}

// Null covers two cases alike: the buddy has no variable of that name, or it has one that is not
// an object. The pointer is borrowed, so use it only while the buddy list stands.
const net::TypedObject* objectVariable(const net::Buddy& buddy, std::string_view name) {
  const net::Value* value = buddy.variable(name);
  return value ? value->asObject() : nullptr;
}

// Online friends first, then offline ones, each by chips, highest first; among equal chips the
// buddy list's order.
FriendList friendsOf(const std::vector<net::Buddy>& buddies) {
  // Two separate lists make the online state outrank chips. With A offline at 900, B online at 50,
  // C online at 700 and D online at 50, the result is C, B, D, A.
  FriendList online;
  FriendList offline;
  for (const net::Buddy& buddy : buddies) {
    const net::TypedObject* userInfo = objectVariable(buddy, DataField::USER_INFO);
    if (!userInfo) {
      continue;
    }
    FriendEntry entry;
    entry.uid = buddy.name;
    entry.displayName = textOf(*userInfo, DataField::DISPLAY_NAME);
    entry.avatar = textOf(*userInfo, DataField::AVATAR);
    entry.isOnline = buddy.online;
    // Without this object nothing below assigns the three numbers, so their zeros rest on the
    // initial values in FriendEntry.
    if (const net::TypedObject* gameInfo = objectVariable(buddy, DataField::GAME_INFO)) {
      entry.chips = longOf(*gameInfo, DataField::CHIPS);
      entry.biggestWon = longOf(*gameInfo, DataField::BIGGEST_WON);
      entry.jackpots = gameInfo->getInt(DataField::JACK_POTS).value_or(0);
    }
    (entry.isOnline ? online : offline).push_back(std::move(entry));
  }
  // The comparison must stay strict: with >= two equal entries would each come before the other,
  // which the standard sort does not allow.
  const auto richestFirst = [](const FriendEntry& a, const FriendEntry& b) {
    return a.chips > b.chips;
  };
  // A stable sort keeps ties in buddy-list order, so friends with equal chips do not swap places
  // from one rebuild to the next.
  std::stable_sort(online.begin(), online.end(), richestFirst);
  std::stable_sort(offline.begin(), offline.end(), richestFirst);
  // The entries are moved, not copied; offline holds only emptied ones afterwards and must not be
  // read again.
  online.insert(online.end(), std::make_move_iterator(offline.begin()),
                std::make_move_iterator(offline.end()));
  return online;
}

// Every message yields an entry, with 0 or empty text for whatever it lacks. The id is read under
// the same key that removeMessage and acceptGift send.
std::shared_ptr<FeedEntry> feedEntryOf(const net::TypedObject& message) {
  auto entry = std::make_shared<FeedEntry>();
  entry->id = message.getInt(SlotMachineField::ID).value_or(0);
  entry->ago = longOf(message, DataField::AGO);
  entry->refUserId = message.getInt(SlotMachineField::REF_USER_ID).value_or(0);
  entry->refName = textOf(message, SlotMachineField::REF_NAME);
  entry->refAvatar = textOf(message, SlotMachineField::REF_AVATAR);
  entry->code = textOf(message, SlotMachineField::CODE);
  entry->data = textOf(message, SlotMachineField::DATA);
  return entry;
}

// A product with missing fields is still listed, with empty texts and a price of 0. The price is
// read as a double, so fractions survive.
ProductEntry productOf(const net::TypedObject& product) {
  ProductEntry entry;
  entry.pId = textOf(product, SlotMachineField::PRODUCT_CODE);
  entry.pName = textOf(product, SlotMachineField::PRODUCT_NAME);
  entry.picList = textOf(product, SlotMachineField::IMAGE_URL);
  entry.cPrice = product.getDouble(SlotMachineField::CHIP_PRICE).value_or(0);
  entry.cSymbol = textOf(product, SlotMachineField::CHIP_SYMBOL);
  entry.cCode = textOf(product, SlotMachineField::CHIP_CODE);
  return entry;
}

// The single key set here goes first on the wire, since sendExtensionRequest appends "command"
// after it.
net::TypedObject withInt(std::string_view k, int value) {
  net::TypedObject params;
  params.putInt(key(k), value);
  return params;
}

net::TypedObject withText(std::string_view k, const std::string& value) {
  net::TypedObject params;
  params.putString(key(k), value);
  return params;
}

}  // namespace

// ----- requests

void ClientToServerCommand::getFriendFeeds() {
  sendExtensionRequest(SlotMachineField::GET_MESSAGES);
}

// The answer goes to plainAnswer, which carries nothing into the hub, so the feed held there is
// not rebuilt by it; onMessages does that after getFriendFeeds.
void ClientToServerCommand::removeMessage(int messageId) {
  sendExtensionRequest(DataField::DELETE_MESSAGE, withInt(SlotMachineField::ID, messageId));
}

void ClientToServerCommand::sendGift(const std::string& friendId) {
  sendExtensionRequest(SlotMachineField::SEND_GIFT, withText(DataField::FRIEND_ID, friendId));
}

void ClientToServerCommand::acceptGift(int messageId) {
  sendExtensionRequest(SlotMachineField::ACCEPT_GIFT, withInt(SlotMachineField::ID, messageId));
}

void ClientToServerCommand::addFriend(const std::string& friendId) {
  sendExtensionRequest(DataField::ADD_FRIEND, withText(DataField::FRIEND_ID, friendId));
}

void ClientToServerCommand::removeFriend(const std::string& friendId) {
  sendExtensionRequest(DataField::REMOVE_FRIEND, withText(DataField::FRIEND_ID, friendId));
}

void ClientToServerCommand::getPlayerProfile(const std::string& playerId) {
  sendExtensionRequest(SlotMachineField::GET_PROFILE, withText(DataField::PLAYER_ID, playerId));
}

void ClientToServerCommand::updateUserProfile(const std::string& avatar,
                                              const std::string& displayName) {
  // Shown at once by whoever reads myInfo; updateMyInfo waits for the server's own update.
  const std::shared_ptr<MyInfo>& info = hub_.myInfo();
  // The object is changed in place, so everyone sharing this MyInfo sees the new values without
  // being handed another one. The hub must already hold one here.
  info->avatar = avatar;
  info->displayName = displayName;
  net::TypedObject params;
  params.putString(key(DataField::AVATAR), avatar)
      .putString(key(DataField::DISPLAY_NAME), displayName);
  sendExtensionRequest(SlotMachineField::CHANGE_PROFILE, std::move(params));
}

void ClientToServerCommand::getStoreData() {
  sendExtensionRequest(SlotMachineField::GET_STORE);
}

void ClientToServerCommand::refreshProfile() {
  sendExtensionRequest(DataField::REFRESH_PROFILE);
}

// ----- answers

void ClientToServerCommand::addSocialAnswerHandlers() {
  // "acceptGift" and "refreshProfile" are not handled: what they bring comes with the player's
  // "gameInfo" variable.
  addAnswerHandlers({
      {SlotMachineField::GET_MESSAGES, run(&ClientToServerCommand::onMessages)},
      {DataField::DELETE_MESSAGE, run(&ClientToServerCommand::plainAnswer)},
      {SlotMachineField::SEND_GIFT, run(&ClientToServerCommand::plainAnswer)},
      {DataField::ADD_FRIEND, run(&ClientToServerCommand::onFriendshipChanged)},
      {DataField::REMOVE_FRIEND, run(&ClientToServerCommand::onFriendshipChanged)},
      {SlotMachineField::GET_PROFILE, run(&ClientToServerCommand::onProfile)},
      {SlotMachineField::CHANGE_PROFILE, run(&ClientToServerCommand::plainAnswer)},
      {SlotMachineField::GET_STORE, run(&ClientToServerCommand::onStore)},
  });
}

void ClientToServerCommand::onMessages(const net::TypedObject& params) {
  if (alertIfRefused(params)) {
    return;
  }
  // A fresh list replaces the old one whole, and an accepted answer without messages therefore
  // empties the feed. A refused one has returned above and leaves the earlier feed standing.
  auto feeds = std::make_shared<FeedList>();
  if (const net::ObjectArray* messages = params.getObjectArray(DataField::MESSAGES)) {
    for (const net::TypedObject& message : *messages) {
      feeds->push_back(feedEntryOf(message));
    }
  }
  hub_.setFriendFeeds(std::move(feeds));
}

void ClientToServerCommand::onFriendshipChanged(const net::TypedObject& params) {
  // The refusal is tested first so that its alert appears even when there is no client left to
  // read buddies from.
  if (alertIfRefused(params) || !client_) {
    return;
  }
  // The answer itself is not read for friend data; the client's buddy list is the source.
  updateFriendList(client_->buddies());
}

void ClientToServerCommand::onProfile(const net::TypedObject& params) {
  if (alertIfRefused(params)) {
    return;
  }
  // Starting from a new object keeps the previously viewed player's values from showing through
  // when either part below is missing.
  auto profile = std::make_shared<PlayerProfile>();
  if (const net::TypedObject* gameInfo = params.getObject(DataField::GAME_INFO)) {
    profile->chips = longOf(*gameInfo, DataField::CHIPS);
    profile->biggestWon = longOf(*gameInfo, DataField::BIGGEST_WON);
    profile->jackpots = gameInfo->getInt(DataField::JACK_POTS).value_or(0);
    // The same key names the gift request elsewhere; inside "gameInfo" it is a flag, and its
    // absence means no gift can be sent.
    profile->canSend = gameInfo->getBool(SlotMachineField::SEND_GIFT).value_or(false);
  }
  if (const net::TypedObject* userInfo = params.getObject(DataField::USER_INFO)) {
    profile->displayName = textOf(*userInfo, DataField::DISPLAY_NAME);
    profile->avatar = textOf(*userInfo, DataField::AVATAR);
  }
  hub_.setPlayerProfile(std::move(profile));
}

void ClientToServerCommand::onStore(const net::TypedObject& params) {
  if (alertIfRefused(params)) {
    return;
  }
  // Products keep the order of the answer. As with the feed, a successful answer without a list
  // sets an empty store, while a refusal leaves the earlier one.
  auto products = std::make_shared<ProductList>();
  if (const net::ObjectArray* list = params.getObjectArray(SlotMachineField::PRODUCTS)) {
    for (const net::TypedObject& product : *list) {
      products->push_back(productOf(product));
    }
  }
  hub_.setStoreData(std::move(products));
}

// The list is rebuilt whole each time, so a removed friend disappears simply by not being among
// the buddies, and no buddies gives an empty list, not null.
void ClientToServerCommand::updateFriendList(const std::vector<net::Buddy>& buddies) {
  hub_.setFriendList(std::make_shared<FriendList>(friendsOf(buddies)));
}

}  // namespace quintara::game
