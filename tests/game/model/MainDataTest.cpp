#include "game/model/MainData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/GameClient.h"

namespace quintara::game {
namespace {

std::vector<std::string> recordEvents(MainData& hub, std::vector<std::string_view> names,
                                      std::vector<runtime::Subscription>& keep,
                                      std::vector<std::string>& out) {
  for (auto name : names) {
    keep.push_back(hub.subscribe(name, [&out](runtime::Event& e) { out.push_back(e.type()); }));
  }
  return out;
}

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

TEST(MainDataTest, MyInfoBeforeAnyUpdateIsAnEmptyRecord) {
  const auto& info = MainData::getInstance().myInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(info->chips.has_value());
  EXPECT_FALSE(info->uId.has_value());
}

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

TEST(MainDataTest, DesignWidthRoundsHalfUp) {
  auto& hub = MainData::getInstance();
  const std::tuple<double, double, double> cases[] = {
      {1.125, 200, 1138}, {0.75, 80, 1067}, {1.2, -128, 853}, {1.063, 113, 1066}, {1, 0, 960}};
  for (const auto& [ratio, delta, w] : cases) {
    hub.stageRatio = ratio;
    hub.deltaWidth = delta;
    EXPECT_EQ(hub.designWidth(), w) << ratio << " " << delta;
  }
}

}  // namespace
}  // namespace quintara::game
