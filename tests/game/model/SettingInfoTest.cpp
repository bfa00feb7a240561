// The "settingInfo" store read key by key over the defaults.
#include "game/model/SettingInfo.h"

#include <gtest/gtest.h>

#include "game/model/MainData.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game {
namespace {

// Each test gets its own harness and with it its own runtime, which supplies both the store and
// the debug log.
class SettingInfoTest : public ::testing::Test {
 protected:
  // Looks the store up by name on each call and dereferences the result, so the runtime must have
  // a store of this name.
  runtime::LocalStore& store() {
    return *harness.runtime().stores().store(SettingInfo::STORE_NAME);
  }
  testing::GameHarness harness;
};

TEST_F(SettingInfoTest, AnEmptyStoreGivesTheDefaults) {
  const SettingInfo info = SettingInfo::read(store(), harness.runtime().debug());
  EXPECT_TRUE(info.isSoundOn);
  EXPECT_TRUE(info.isMusicOn);
  EXPECT_EQ(info.autoSpinMode, "spinUntilStop");
  EXPECT_EQ(info.autoSpinRoundValue, 5);
  EXPECT_EQ(info.autoSpinLoseValue, 5);
}

TEST_F(SettingInfoTest, EveryPresentKeyIsAppliedAndTheOthersKeepTheirDefaults) {
  store().set("isMusicOn", false);
  store().set("autoSpinMode", "spinXLose");
  store().set("autoSpinLoseValue", 20);
  const SettingInfo info = SettingInfo::read(store(), harness.runtime().debug());
  EXPECT_TRUE(info.isSoundOn);
  EXPECT_FALSE(info.isMusicOn);
  EXPECT_EQ(info.autoSpinRoundValue, 5);
  EXPECT_EQ(info.autoSpinLoseValue, 20);

  MainData& hub = MainData::getInstance();
  // The settings reach the hub through this separate call, defaults included: the round value of 5
  // was never stored.
  info.applyTo(hub);
  EXPECT_EQ(hub.autoSpinMode, "spinXLose");
  EXPECT_EQ(hub.autoSpinRoundValue, 5);
  EXPECT_EQ(hub.autoSpinLoseValue, 20);
}

// One bad value for each of four keys: text for a boolean, an unknown mode, a fraction and a
// negative number where a whole count belongs. isMusicOn stays unset, so the log must count
// exactly four.
TEST_F(SettingInfoTest, ValuesOfTheWrongKindLeaveTheDefaultAndAreReported) {
  store().set("isSoundOn", "no");
  store().set("autoSpinMode", "spinForever");
  store().set("autoSpinRoundValue", 2.5);
  store().set("autoSpinLoseValue", -3);
  const SettingInfo info = SettingInfo::read(store(), harness.runtime().debug());
  EXPECT_TRUE(info.isSoundOn);
  EXPECT_EQ(info.autoSpinMode, "spinUntilStop");
  EXPECT_EQ(info.autoSpinRoundValue, 5);
  EXPECT_EQ(info.autoSpinLoseValue, 5);
  EXPECT_EQ(harness.runtime().debug().count("settingInfo: ignored"), 4u);
}

}  // namespace
}  // namespace quintara::game
