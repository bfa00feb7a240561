/*
 * Checks the hub that holds the game's shared values and tells listeners when they are assigned.
 * Setters come in two kinds: signals dispatch only when given true, the others on every
 * assignment, even of an equal value. The dispatch tests subscribe first, keep the subscriptions
 * in a local, assign through the setters and compare the event types collected. All tests take the
 * hub from getInstance(), so a value assigned in one may still be there in the next when they
 * share a process.
 */
#include "game/model/MainData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/GameClient.h"

namespace quintara::game {
namespace {

// Subscribes to each name with a listener that appends the event's type to `out`. The listener
// holds `out` by reference and `keep` holds the subscriptions, so both must last as long as the
// assignments under test.
std::vector<std::string> recordEvents(MainData& hub, std::vector<std::string_view> names,
                                      std::vector<runtime::Subscription>& keep,
                                      std::vector<std::string>& out) {
  for (auto name : names) {
    keep.push_back(hub.subscribe(name, [&out](runtime::Event& e) { out.push_back(e.type()); }));
  }
  return out;
}

// Each of the 22 events: its name, the setter that raises it, and whether that setter is a
// signal (dispatches only for true) or dispatches on every assignment. `assign(on)` stores a
// false / zero / empty value for on == false and a true / non-zero / fresh one otherwise.
struct EventCase {
  // Used for subscribing and also compared with `name`, so a constant whose text changes fails the
  // test even though setter and listener still agree with each other.
  std::string_view constant;
  const char* name;
  bool signal;
  std::function<void(MainData&, bool on)> assign;
};

// One row for each event, with the setter called on the hub passed in. For on == false the
// updateMyInfo row hands back the record already held instead of null, so the hub keeps a record.
// A new event needs a row here and a new count in the test below.
std::vector<EventCase> everyEvent() {
  using M = MainData;
  return {
      {M::LOGIN_SUCCESS, "loginSuccess", true, [](M& h, bool on) { h.setLoginSuccess(on); }},
      {M::JOIN_LOBBY_SUCCESS, "joinLobbySuccess", true,
       [](M& h, bool on) { h.setJoinLobbySuccess(on); }},
      {M::CONNECT_SUCCESS, "connectSuccess", true,
       [](M& h, bool on) { h.setIsConnectSuccess(on); }},
      {M::CONNECTION_LOST, "connectionLost", true,
       [](M& h, bool on) { h.setIsConnectionLost(on); }},
      {M::LOG_OUT, "logOut", true, [](M& h, bool on) { h.setIsLogOut(on); }},
      {M::PING_TO_SERVER_COMPLETE, "pingToServerComplete", true,
       [](M& h, bool on) { h.setPingToServerComplete(on); }},
      {M::UPDATE_FACEBOOK_DATA, "updateFacebookData", false,
       [](M& h, bool on) { h.setFacebookData(on ? std::make_shared<FacebookData>() : nullptr); }},
      {M::UPDATE_MY_INFO, "updateMyInfo", false,
       [](M& h, bool on) { h.setMyInfo(on ? std::make_shared<MyInfo>() : h.myInfo()); }},
      {M::GET_SLOTS_INFO_SUCCESS, "getSlotsInfoSuccess", true,
       [](M& h, bool on) { h.setGetSlotsInfoSuccess(on); }},
      {M::UPDATE_CURRENT_BET, "updateCurrentBet", false,
       [](M& h, bool on) { h.setCurrentBet(on ? 50 : 0); }},
      {M::HAVE_FREE_SPIN, "haveFreeSpin", true, [](M& h, bool on) { h.setHaveFreeSpin(on); }},
      {M::UPDATE_SPIN_RESULT, "updateSpinResult", false,
       [](M& h, bool on) { h.setSpinResult(on ? std::make_shared<SpinResult>() : nullptr); }},
      {M::SPIN_FAIL, "spinFail", true, [](M& h, bool on) { h.setSpinFail(on); }},
      {M::CHANGE_FREE_SPIN_STATUS, "changeFreeSpinStatus", false,
       [](M& h, bool on) { h.setIsFreeSpin(on); }},
      {M::UPDATE_COUNT_SPIN_ROUND, "updateCountSpinRound", false,
       [](M& h, bool on) { h.setCountSpinRound(on ? 4 : 0); }},
      {M::UPDATE_COUNT_SPIN_LOSE, "updateCountSpinLose", false,
       [](M& h, bool on) { h.setCountSpinLose(on ? 4 : 0); }},
      {M::UPDATE_START_BONUS_GAME, "updateStartBonusGame", false,
       [](M& h, bool on) {
         // make_shared cannot take a bare braced list as its argument, so the list is built first
         // and then passed on.
         h.setStartBonusGameResult(on ? std::make_shared<IntList>(IntList{1, 2}) : nullptr);
       }},
      {M::FINISH_BONUS_GAME_SUCCESS, "finishBonusGameSuccess", true,
       [](M& h, bool on) { h.setFinishBonusGameSuccess(on); }},
      {M::UPDATE_FRIEND_LIST, "updateFriendList", false,
       [](M& h, bool on) { h.setFriendList(on ? std::make_shared<FriendList>() : nullptr); }},
      {M::UPDATE_FRIEND_FEEDS, "updateFriendFeeds", false,
       [](M& h, bool on) { h.setFriendFeeds(on ? std::make_shared<FeedList>() : nullptr); }},
      {M::UPDATE_PLAYER_PROFILE, "updatePlayerProfile", false,
       [](M& h, bool on) { h.setPlayerProfile(on ? std::make_shared<PlayerProfile>() : nullptr); }},
      {M::UPDATE_STORE_DATA, "updateStoreData", false,
       [](M& h, bool on) { h.setStoreData(on ? std::make_shared<ProductList>() : nullptr); }},
  };
}

// Assigns each row's value twice with false and then twice with true. A signal must give no event
// and then two, any other row two and then two more: updateCurrentBet, for example, reports both
// assignments of 0 and both of 50.
TEST(MainDataTest, EachOfTheTwentyTwoEventsComesFromItsOwnSetterByItsRule) {
  auto& hub = MainData::getInstance();
  const std::vector<EventCase> cases = everyEvent();
  ASSERT_EQ(cases.size(), 22u);
  // Every event is listened to, so a setter that raises a neighbour's event shows up too.
  std::vector<runtime::Subscription> keep;
  std::vector<std::string> seen;
  for (const EventCase& c : cases) {
    keep.push_back(
        hub.subscribe(c.constant, [&seen](runtime::Event& e) { seen.push_back(e.type()); }));
  }
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.constant, c.name);
    // Cleared before each half, so that the comparison sees this row's own assignments and nothing
    // from the row before.
    seen.clear();
    c.assign(hub, false);
    c.assign(hub, false);
    EXPECT_EQ(seen,
              (c.signal ? std::vector<std::string>{} : std::vector<std::string>{c.name, c.name}));
    seen.clear();
    c.assign(hub, true);
    c.assign(hub, true);
    EXPECT_EQ(seen, (std::vector<std::string>{c.name, c.name}));
  }
}

// The false comes first, while the list is still empty, to show that it adds nothing. The second
// true in a row dispatches again, because a signal reports an occurrence and not a change of
// value.
TEST(MainDataTest, SignalPropertiesDispatchOnlyWhenSetTrueAndEveryTime) {
  auto& hub = MainData::getInstance();
  std::vector<runtime::Subscription> keep;
  std::vector<std::string> seen;
  recordEvents(hub, {MainData::LOGIN_SUCCESS, MainData::SPIN_FAIL}, keep, seen);

  hub.setLoginSuccess(false);
  EXPECT_TRUE(seen.empty());
  hub.setLoginSuccess(true);
  hub.setLoginSuccess(true);
  hub.setSpinFail(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"loginSuccess", "loginSuccess", "spinFail"}));
}

// An equality check in these setters would break this test: the same record assigned twice gives
// two events, and the bet assigned to itself gives a third.
TEST(MainDataTest, EveryPropertiesDispatchOnEachAssignmentEvenOfTheSameObject) {
  auto& hub = MainData::getInstance();
  std::vector<runtime::Subscription> keep;
  std::vector<std::string> seen;
  recordEvents(hub, {MainData::UPDATE_MY_INFO, MainData::UPDATE_CURRENT_BET}, keep, seen);

  auto info = hub.myInfo();
  hub.setMyInfo(info);
  hub.setMyInfo(info);
  hub.setCurrentBet(hub.currentBet());
  EXPECT_EQ(seen, (std::vector<std::string>{"updateMyInfo", "updateMyInfo", "updateCurrentBet"}));
  EXPECT_EQ(hub.myInfo(), info);
}

// Holds whichever test here runs first, since the others assign only the record already held or a
// default-made MyInfo.
TEST(MainDataTest, MyInfoBeforeAnyUpdateIsAnEmptyRecord) {
  const auto& info = MainData::getInstance().myInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(info->chips.has_value());
  EXPECT_FALSE(info->uId.has_value());
}

// Reads return the same client until null is assigned. The read after that makes a new one instead
// of returning null.
TEST(MainDataTest, DroppingTheServerClientMakesTheNextReadAFreshUnconnectedOne) {
  auto& hub = MainData::getInstance();
  const auto first = hub.serverClient();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(hub.serverClient(), first);
  hub.setServerClient(nullptr);
  const auto second = hub.serverClient();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->isConnected());
}

// Listeners run inside the setter and are not queued. The spin result assigned by the first
// listener therefore reaches its own listener before the spinFail listener goes on to push its end
// mark.
TEST(MainDataTest, NestedAssignmentInAListenerCompletesBeforeTheOuterDispatchReturns) {
  auto& hub = MainData::getInstance();
  std::vector<std::string> order;
  auto onFail = hub.subscribe(MainData::SPIN_FAIL, [&](runtime::Event&) {
    order.push_back("spinFail:start");
    hub.setSpinResult(std::make_shared<SpinResult>());
    order.push_back("spinFail:end");
  });
  auto onResult = hub.subscribe(MainData::UPDATE_SPIN_RESULT,
                                [&](runtime::Event&) { order.push_back("updateSpinResult"); });
  hub.setSpinFail(true);
  EXPECT_EQ(order,
            (std::vector<std::string>{"spinFail:start", "updateSpinResult", "spinFail:end"}));
}

// The rows fit 960 + deltaWidth / stageRatio rounded to a whole number: 200 / 1.125 is 177.78, so
// 1137.78 becomes 1138. The 1280.5 row is the one that tells half up from half to even, which
// would give 1280.
TEST(MainDataTest, DesignWidthRoundsHalfUp) {
  auto& hub = MainData::getInstance();
  const std::tuple<double, double, double> cases[] = {
      {1.125, 200, 1138},
      {0.75, 80, 1067},
      {1.2, -128, 853},
      {1.063, 113, 1066},
      {1, 0, 960},
      // Exactly halfway the half goes up: 1280.5 and 1279.5 give 1281 and 1280, 853.5 gives 854.
      {2, 641, 1281},
      {2, 639, 1280},
      {2, -213, 854}};
  for (const auto& [ratio, delta, w] : cases) {
    // Both are plain fields, so no event is involved, and the hub keeps the last row's values
    // after the test.
    hub.stageRatio = ratio;
    hub.deltaWidth = delta;
    EXPECT_EQ(hub.designWidth(), w) << ratio << " " << delta;
  }
}

}  // namespace
}  // namespace quintara::game
