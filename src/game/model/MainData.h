#pragma once
// The one shared store of the client's state. Setters store the very reference they are given
// and announce the change with a payload-less event; "signal" properties dispatch only when set
// true, the others on every assignment. Listeners run synchronously, in subscription order,
// before the setter returns. Event thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/model/ChipBonusOffer.h"
#include "game/model/FeedEntry.h"
#include "game/model/FriendEntry.h"
#include "game/model/PlayerProfile.h"
#include "game/model/ProductEntry.h"
#include "game/model/ServerConfigData.h"
#include "game/model/SlotsInfo.h"
#include "game/model/SpinResult.h"
#include "game/model/UserSlots.h"
#include "game/model/facebookData/FacebookData.h"
#include "game/model/gameRoomData/GameRoomData.h"
#include "game/model/myInfo/MyInfo.h"
#include "runtime/EventDispatcher.h"

namespace quintara::runtime {
class Picture;
class Node;
}  // namespace quintara::runtime
namespace quintara::net {
class GameClient;
}

namespace quintara::game {

using FriendList = std::vector<FriendEntry>;
using FeedList = std::vector<std::shared_ptr<FeedEntry>>;
using ProductList = std::vector<ProductEntry>;
using IntList = std::vector<int>;

class MainData : public runtime::EventDispatcher {
 public:
  static constexpr std::string_view LOGIN_SUCCESS = "loginSuccess";
  static constexpr std::string_view JOIN_LOBBY_SUCCESS = "joinLobbySuccess";
  static constexpr std::string_view CONNECT_SUCCESS = "connectSuccess";
  static constexpr std::string_view CONNECTION_LOST = "connectionLost";
  static constexpr std::string_view LOG_OUT = "logOut";
  static constexpr std::string_view PING_TO_SERVER_COMPLETE = "pingToServerComplete";
  static constexpr std::string_view UPDATE_FACEBOOK_DATA = "updateFacebookData";
  static constexpr std::string_view UPDATE_MY_INFO = "updateMyInfo";
  static constexpr std::string_view GET_SLOTS_INFO_SUCCESS = "getSlotsInfoSuccess";
  static constexpr std::string_view UPDATE_CURRENT_BET = "updateCurrentBet";
  static constexpr std::string_view HAVE_FREE_SPIN = "haveFreeSpin";
  static constexpr std::string_view UPDATE_SPIN_RESULT = "updateSpinResult";
  static constexpr std::string_view SPIN_FAIL = "spinFail";
  static constexpr std::string_view CHANGE_FREE_SPIN_STATUS = "changeFreeSpinStatus";
  static constexpr std::string_view UPDATE_COUNT_SPIN_ROUND = "updateCountSpinRound";
  static constexpr std::string_view UPDATE_COUNT_SPIN_LOSE = "updateCountSpinLose";
  static constexpr std::string_view UPDATE_START_BONUS_GAME = "updateStartBonusGame";
  static constexpr std::string_view FINISH_BONUS_GAME_SUCCESS = "finishBonusGameSuccess";
  static constexpr std::string_view UPDATE_FRIEND_LIST = "updateFriendList";
  static constexpr std::string_view UPDATE_FRIEND_FEEDS = "updateFriendFeeds";
  static constexpr std::string_view UPDATE_PLAYER_PROFILE = "updatePlayerProfile";
  static constexpr std::string_view UPDATE_STORE_DATA = "updateStoreData";
  static constexpr std::string_view UPDATE_CHIP_BONUS = "updateChipBonus";

  static constexpr std::string_view SPIN_UNTIL_STOP = "spinUntilStop";
  static constexpr std::string_view SPIN_X_ROUND = "spinXRound";
  static constexpr std::string_view SPIN_X_LOSE = "spinXLose";

  // The hub, created on the first call and kept for the life of the process.
  static MainData& getInstance();

  // ----- screen geometry and build flags
  double stageWidth = 960;
  double stageHeight = 640;
  std::optional<double> realStageWidth;
  std::optional<double> realStageHeight;
  std::optional<double> stageRatio;
  std::optional<double> deltaWidth;
  static constexpr bool isOnMobile = true;
  static constexpr bool isOnAndroid = true;
  static constexpr bool isOnIOS = false;
  static constexpr bool isOnIphone = false;
  static constexpr bool isOnIpad = false;
  // The design-unit screen width W: round(deltaWidth / stageRatio + 960), halves up.
  double designWidth() const;

  // ----- connection
  // The game-server client of the current connection; a read while none is held makes a new,
  // unconnected one. Assigning null drops the current client.
  const std::shared_ptr<net::GameClient>& serverClient();
  void setServerClient(std::shared_ptr<net::GameClient> client) {
    serverClient_ = std::move(client);
  }
  // How a fresh client is made (the shell gives it the runtime's clock); a plain one otherwise.
  std::function<std::shared_ptr<net::GameClient>()> serverClientFactory;
  std::optional<ServerConfigData> serverConfig;
  GameRoomData& gameRoomData() { return gameRoomData_; }
  bool isLoginAsGuest = false;
  bool isLoginFacebook = false;

  bool isConnectSuccess() const { return isConnectSuccess_; }
  void setIsConnectSuccess(bool v) { signal(isConnectSuccess_, v, CONNECT_SUCCESS); }
  bool loginSuccess() const { return loginSuccess_; }
  void setLoginSuccess(bool v) { signal(loginSuccess_, v, LOGIN_SUCCESS); }
  bool joinLobbySuccess() const { return joinLobbySuccess_; }
  void setJoinLobbySuccess(bool v) { signal(joinLobbySuccess_, v, JOIN_LOBBY_SUCCESS); }
  bool isConnectionLost() const { return isConnectionLost_; }
  void setIsConnectionLost(bool v) { signal(isConnectionLost_, v, CONNECTION_LOST); }
  bool isLogOut() const { return isLogOut_; }
  void setIsLogOut(bool v) { signal(isLogOut_, v, LOG_OUT); }
  bool pingToServerComplete() const { return pingToServerComplete_; }
  void setPingToServerComplete(bool v) {
    signal(pingToServerComplete_, v, PING_TO_SERVER_COMPLETE);
  }

  // ----- player
  const std::shared_ptr<FacebookData>& facebookData() const { return facebookData_; }
  void setFacebookData(std::shared_ptr<FacebookData> v) {
    every(facebookData_, std::move(v), UPDATE_FACEBOOK_DATA);
  }
  const std::shared_ptr<MyInfo>& myInfo();
  void setMyInfo(std::shared_ptr<MyInfo> v) { every(myInfo_, std::move(v), UPDATE_MY_INFO); }
  bool isBuyingInShop = false;
  // Base address of the stock avatars' picture server (the installation's setting, written at
  // start-up): "{pictureServer}/TallisService/images/ava{n}.jpg".
  std::string pictureServer;
  // Base address of the purchase web service (the installation's setting, written at start-up).
  std::string purchaseService;
  // The screens at rest move (the installation's setting, written at start-up).
  bool livingLobby = true;

  // ----- machine and spin
  int slotsId = 0;
  std::shared_ptr<SlotsInfo> slotsInfo;  // announced by getSlotsInfoSuccess
  std::shared_ptr<UserSlots> userSlots;
  bool getSlotsInfoSuccess() const { return getSlotsInfoSuccess_; }
  void setGetSlotsInfoSuccess(bool v) { signal(getSlotsInfoSuccess_, v, GET_SLOTS_INFO_SUCCESS); }
  int currentBet() const { return currentBet_; }
  void setCurrentBet(int v) { every(currentBet_, v, UPDATE_CURRENT_BET); }
  bool haveFreeSpin() const { return haveFreeSpin_; }
  void setHaveFreeSpin(bool v) { signal(haveFreeSpin_, v, HAVE_FREE_SPIN); }
  const std::shared_ptr<SpinResult>& spinResult() const { return spinResult_; }
  void setSpinResult(std::shared_ptr<SpinResult> v) {
    every(spinResult_, std::move(v), UPDATE_SPIN_RESULT);
  }
  bool spinFail() const { return spinFail_; }
  void setSpinFail(bool v) { signal(spinFail_, v, SPIN_FAIL); }
  bool isFreeSpin() const { return isFreeSpin_; }
  void setIsFreeSpin(bool v) { every(isFreeSpin_, v, CHANGE_FREE_SPIN_STATUS); }
  int countFreeSpin = 0;
  double countWinChips = 0;
  bool isAutoSpin = false;
  std::string autoSpinMode{SPIN_UNTIL_STOP};
  int autoSpinRoundValue = 5;
  int autoSpinLoseValue = 5;
  int countSpinRound() const { return countSpinRound_; }
  void setCountSpinRound(int v) { every(countSpinRound_, v, UPDATE_COUNT_SPIN_ROUND); }
  int countSpinLose() const { return countSpinLose_; }
  void setCountSpinLose(int v) { every(countSpinLose_, v, UPDATE_COUNT_SPIN_LOSE); }

  // ----- bonus games
  const std::shared_ptr<IntList>& startBonusGameResult() const { return startBonusGameResult_; }
  void setStartBonusGameResult(std::shared_ptr<IntList> v) {
    every(startBonusGameResult_, std::move(v), UPDATE_START_BONUS_GAME);
  }
  bool finishBonusGameSuccess() const { return finishBonusGameSuccess_; }
  void setFinishBonusGameSuccess(bool v) {
    signal(finishBonusGameSuccess_, v, FINISH_BONUS_GAME_SUCCESS);
  }

  // ----- social and store
  const std::shared_ptr<FriendList>& friendList() const { return friendList_; }
  void setFriendList(std::shared_ptr<FriendList> v) {
    every(friendList_, std::move(v), UPDATE_FRIEND_LIST);
  }
  const std::shared_ptr<FeedList>& friendFeeds() const { return friendFeeds_; }
  void setFriendFeeds(std::shared_ptr<FeedList> v) {
    every(friendFeeds_, std::move(v), UPDATE_FRIEND_FEEDS);
  }
  const std::shared_ptr<PlayerProfile>& playerProfile() const { return playerProfile_; }
  void setPlayerProfile(std::shared_ptr<PlayerProfile> v) {
    every(playerProfile_, std::move(v), UPDATE_PLAYER_PROFILE);
  }
  const std::shared_ptr<ProductList>& storeData() const { return storeData_; }
  void setStoreData(std::shared_ptr<ProductList> v) {
    every(storeData_, std::move(v), UPDATE_STORE_DATA);
  }

  // ----- the timed chip bonus (null until the server first tells it)
  const std::shared_ptr<ChipBonusOffer>& chipBonus() const { return chipBonus_; }
  void setChipBonus(std::shared_ptr<ChipBonusOffer> v) {
    every(chipBonus_, std::move(v), UPDATE_CHIP_BONUS);
  }

  // ----- views and pictures
  // The full-screen background view (held by its layer; the hub only points at it).
  std::weak_ptr<runtime::Node> background;
  // Every downloaded picture by address; entries are never removed.
  std::unordered_map<std::string, std::shared_ptr<const runtime::Picture>>& saveAllImgObject() {
    return saveAllImgObject_;
  }

 private:
  MainData() = default;

  void signal(bool& field, bool value, std::string_view event) {
    field = value;
    if (value) {
      dispatch(event);
    }
  }
  template <class T>
  void every(T& field, T value, std::string_view event) {
    field = std::move(value);
    dispatch(event);
  }

  std::shared_ptr<net::GameClient> serverClient_;
  GameRoomData gameRoomData_;
  bool isConnectSuccess_ = false;
  bool loginSuccess_ = false;
  bool joinLobbySuccess_ = false;
  bool isConnectionLost_ = false;
  bool isLogOut_ = false;
  bool pingToServerComplete_ = false;
  std::shared_ptr<FacebookData> facebookData_;
  std::shared_ptr<MyInfo> myInfo_;
  bool getSlotsInfoSuccess_ = false;
  int currentBet_ = 0;
  bool haveFreeSpin_ = false;
  std::shared_ptr<SpinResult> spinResult_;
  bool spinFail_ = false;
  bool isFreeSpin_ = false;
  int countSpinRound_ = 0;
  int countSpinLose_ = 0;
  std::shared_ptr<IntList> startBonusGameResult_;
  bool finishBonusGameSuccess_ = false;
  std::shared_ptr<FriendList> friendList_;
  std::shared_ptr<FeedList> friendFeeds_;
  std::shared_ptr<PlayerProfile> playerProfile_;
  std::shared_ptr<ProductList> storeData_;
  std::shared_ptr<ChipBonusOffer> chipBonus_;
  std::unordered_map<std::string, std::shared_ptr<const runtime::Picture>> saveAllImgObject_;
};

}  // namespace quintara::game
