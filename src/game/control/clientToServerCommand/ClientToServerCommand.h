#pragma once
// The client side of the game-server conversation: connection with a fresh game-server client
// each time, zone login as a guest or with the social-network profile, the lobby join, the ping,
// the guard every extension request passes, answers handed to their handler by command name,
// the player's record from the own user's variables, and disconnection. What it learns goes into
// the hub; failures reach the player as alerts of the window layer.
//
// Event thread only. The current client is polled by a source of the runtime's loop (added on
// the first connect), so every notification arrives from a loop frame; on the virtual clock the
// loop waits for the client's answers in flight before each frame. Each answer kind has one
// entry in the dispatch table: the connection's own here, the slot game's and the social ones
// (ClientToServerCommandSocial.cpp) and the chip bonus's (ClientToServerCommandBonus.cpp) in their
// tables; "acceptGift" and "refreshProfile" have none.
//
// The friend list is built from the client's buddy list at BuddyListInit, after each successful
// "addFriend" or "removeFriend" answer (the buddy list as it stands then) and after the
// BuddyUpdates of each read of the network (once for all of them), so that a friend's online
// state and chips stay current. A buddy without an object
// "userInfo" is left out; one with "userInfo" but no object "gameInfo" is still a friend, with
// 0 chips, 0 biggest win and 0 jackpots (it sorts among the poorest of its group).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/supportClass/RuntimeBound.h"
#include "net/Entities.h"
#include "net/Notifications.h"
#include "net/TypedObject.h"

namespace quintara::net {
class GameClient;
}

namespace quintara::game {

class MainData;
struct FacebookData;
struct UserSlots;

class ClientToServerCommand {
 public:
  static constexpr std::string_view LOAD_CONFIG_FAIL = "Load config fail";
  static constexpr std::string_view FAIL_CONNECTION = "Fail connection!";
  static constexpr std::string_view CONNECTION_LOST = "Connection lost";
  static constexpr std::string_view CONNECTION_LOST_ON_REQUEST = "Connection lost!!";
  // Followed directly by the server's text.
  static constexpr std::string_view LOGIN_ERROR = "Login error. ";
  static constexpr std::string_view JOIN_ROOM_ERROR = "join room error";
  static constexpr std::string_view CREATE_ROOM_ERROR = "create room error";
  // The guest sign-in found no device id to sign in with.
  static constexpr std::string_view NO_DEVICE_ID = "Guest sign-in is not possible on this device";
  // The one refusal that means "signed in already": compared as exactly these characters.
  static constexpr std::string_view ALREADY_LOGGED_IN = "User {0} is already logged in Zone {1}";

  using AnswerHandler = std::function<void(const net::TypedObject& params)>;

  explicit ClientToServerCommand(MainData& hub);
  ~ClientToServerCommand();
  ClientToServerCommand(const ClientToServerCommand&) = delete;
  ClientToServerCommand& operator=(const ClientToServerCommand&) = delete;

  // Drops the current client (without disconnecting it) and connects a new one: to the embedded
  // configuration's ip and port, else with the client's settings file.
  void connect();
  // The guest's device id is the device utility's, else the installation's own kept one; with
  // neither: every window closed and the alert NO_DEVICE_ID, nothing sent.
  void loginAsGuest();
  void loginAsFacebook();
  // Zone login with the given user name, password and parameter object; the zone comes from
  // the client's settings file when it loaded one, else from the embedded configuration.
  void login(const std::string& userName, const std::string& password = {},
             const net::TypedObject& params = {});
  // Leaves the room joined last, if any, then joins `roomName`.
  void joinLobbyRoom(std::string_view roomName = "QXRoom");
  // "pingServer" with no room, only while connected; nothing at all otherwise.
  void pingToServer();
  // Sends `command` with `params` and "command" appended as the last key, bound to `roomId` or,
  // when none is given, to the room joined last. While not connected: closes every window,
  // alerts "Connection lost!!", pulses connectionLost and sends nothing.
  void sendExtensionRequest(std::string_view command, net::TypedObject params = {},
                            std::optional<std::int32_t> roomId = std::nullopt);
  // ----- the slot game; each request is bound to the room joined last
  // "getSlotsInfo" for the hub's slotsId.
  void getSlotsInformation();
  // "startGame" for the hub's slotsId: the machine screen announces itself.
  void startPlayingSlot();
  // "stopGame", nothing else: the machine screen is left.
  void stopPlayingSlot();
  // "spin" with the hub's slotsId, the user-slots "lines" as they stand now, currentBet and the
  // server's own "autoOption" / "autoValue" sent back unchanged (before the machine information
  // there are no lines, and the server refuses the spin).
  void spin();
  void startBonusGame(int slotsId);
  // Runs after the alert of a refused "startBonusGame", and after a successful one without
  // "pickedGifts" (a mob game's start carries none), so that the machine screen can close a gift
  // award it waits for, which such an answer cannot open; empty: nothing more happens.
  void setStartBonusGameRefusedHandler(std::function<void()> handler) {
    startBonusGameRefused_ = std::move(handler);
  }
  // "winChips" goes as a 64-bit integer.
  void finishBonusGame(const std::string& gameId, double winChips);
  // ----- social, profile and store; each request is bound to the room joined last. Their
  // answers fill the hub's friendFeeds, playerProfile, storeData and friendList (see above).
  void getFriendFeeds();
  void removeMessage(int messageId);
  void sendGift(const std::string& friendId);
  void acceptGift(int messageId);
  void addFriend(const std::string& friendId);
  void removeFriend(const std::string& friendId);
  void getPlayerProfile(const std::string& playerId);
  // Writes the avatar and name into the hub's myInfo first (no updateMyInfo), then sends.
  void updateUserProfile(const std::string& avatar, const std::string& displayName);
  void getStoreData();
  void refreshProfile();
  // ----- the timed chip bonus (ClientToServerCommandBonus.cpp); both answers set the hub's
  // chipBonus, and a refused collection alerts its "errorMessage" first.
  static constexpr std::string_view GET_BONUS_INFO = "getBonusInfo";
  static constexpr std::string_view COLLECT_BONUS = "collectBonus";
  // Sends nothing unless connected and in the lobby room (the lobby asks on its own).
  void getBonusInfo();
  void collectBonus();
  // Unsubscribes the connection's handlers, then disconnects; nothing unless connected.
  void disconnect();

  // The handler of answers named `command`, replacing an earlier one.
  void setAnswerHandler(std::string command, AnswerHandler handler);
  // The rule of answers that carry nothing: an alert with "errorMessage" when "success" is false.
  void plainAnswer(const net::TypedObject& params) const;

  // The login parameter objects, keys in the wire order.
  static net::TypedObject guestLoginParams(const std::string& deviceId);
  static net::TypedObject socialLoginParams(const FacebookData& profile,
                                            const std::string& accessToken);

  // The client of the current connection (the hub's serverClient after a connect), or null.
  const std::shared_ptr<net::GameClient>& client() const { return client_; }

 private:
  struct PollSource;
  void subscribe(net::GameClient& client);
  void ensurePollSource();
  void onConnection(const net::ConnectionResult& result);
  void onConnectionLost(const std::string& reason);
  void onLoginFailed(const std::string& errorMessage);
  void onRoomJoined(const net::Room& room);
  void onAnswer(const net::ExtensionResponse& response);
  // An answer handler that runs `member` on this object.
  template <class Member>
  AnswerHandler run(Member member) {
    return [this, member](const net::TypedObject& params) { (this->*member)(params); };
  }
  void addAnswerHandlers(
      std::initializer_list<std::pair<std::string_view, AnswerHandler>> handlers);
  void addSlotAnswerHandlers();
  void addSocialAnswerHandlers();
  void addBonusAnswerHandlers();
  void onBonusOffer(const net::TypedObject& params);
  void onMessages(const net::TypedObject& params);
  // "addFriend" and "removeFriend": the server changed the buddy list before it answered.
  void onFriendshipChanged(const net::TypedObject& params);
  void onProfile(const net::TypedObject& params);
  void onStore(const net::TypedObject& params);
  void updateFriendList(const std::vector<net::Buddy>& buddies);
  void onSlotsInfo(const net::TypedObject& params);
  void onSlotsInfoPush(const net::TypedObject& params);
  void onSpin(const net::TypedObject& params);
  void onStartBonusGame(const net::TypedObject& params);
  void onFinishBonusGame(const net::TypedObject& params);
  // A user-slots record from the answer's "userSlots"; currentBet takes "bet" as soon as it is
  // read, before the record is complete (listeners then still see the previous record).
  std::shared_ptr<UserSlots> readUserSlots(const net::TypedObject* userSlots);
  // The alert with the answer's "errorMessage" when "success" is false; whether it was.
  bool alertIfRefused(const net::TypedObject& params) const;
  void updateMyInfo(const net::User& user);
  // Unsubscribes the connection's handlers and disconnects, even when the peer has closed already.
  void dropConnection();
  void closeAllAndAlert(std::string_view message) const;
  void alert(std::string_view message) const;

  MainData& hub_;
  std::shared_ptr<net::GameClient> client_;
  // The handlers disconnect() removes.
  std::vector<net::ListenerId> connectionListeners_;
  std::unordered_map<std::string, AnswerHandler> answers_;
  std::function<void()> startBonusGameRefused_;
  RuntimeBound<PollSource> pollSource_;
};

}  // namespace quintara::game
