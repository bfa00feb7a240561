// The device utility wrapper: the extension's id, none (reported, never shown) without it, and
// the guest sign-in's own kept id then.
#include "game/utils/AndroidUtilsController.h"

#include <gtest/gtest.h>

#include "runtime/DeviceId.h"
#include "runtime/LocalStore.h"
#include "tests/game/support/ProtocolFixture.h"

namespace quintara::game::testing {
namespace {

class AndroidUtilsControllerTest : public ProtocolFixture {};

TEST_F(AndroidUtilsControllerTest, ReturnsTheExtensionsDeviceId) {
  registerDeviceUtility("ffeeddccbbaa99887766554433221100");
  EXPECT_EQ(AndroidUtilsController::getInstance().generateDeviceId(),
            "ffeeddccbbaa99887766554433221100");
}

// Without a usable answer of the device utility the guest signs in with this installation's
// own random id, kept in "deviceInfo", never with an id other players share.
class WithoutADeviceUtilityId : public AndroidUtilsControllerTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(WithoutADeviceUtilityId, TheGuestSignsInWithAKeptRandomIdOfItsOwn) {
  if (const std::string answer = GetParam(); answer != "none") {
    registerDeviceUtility(answer);
  }
  EXPECT_FALSE(AndroidUtilsController::getInstance().generateDeviceId());
  connect();
  command.loginAsGuest();
  pump([&] { return peer.receivedOf(wire::Frame::kLoginRequest).size() == 1; });
  const std::string id = *loginParams().getString("deviceId");
  EXPECT_TRUE(runtime::isDeviceId(id)) << id;
  EXPECT_EQ(harness.runtime().stores().store("deviceInfo")->get("deviceId"), id);
  EXPECT_FALSE(harness.runtime().debug().contains(id)) << "the id is never logged";
  EXPECT_TRUE(GameHarness::alerts().empty());

  // The next guest sign-in of this installation is the same player.
  command.loginAsGuest();
  pump([&] { return peer.receivedOf(wire::Frame::kLoginRequest).size() == 2; });
  EXPECT_EQ(*loginParams(1).getString("deviceId"), id);
}

INSTANTIATE_TEST_SUITE_P(Answers, WithoutADeviceUtilityId, ::testing::Values("none", ""),
                         [](const auto& info) {
                           return std::string(info.param) == "none" ? "noExtension" : "emptyText";
                         });

TEST_F(AndroidUtilsControllerTest, AnAnswerThatIsNoTextIsNoId) {
  registerDeviceUtility("");
  EXPECT_FALSE(AndroidUtilsController::getInstance().generateDeviceId());
}

}  // namespace
}  // namespace quintara::game::testing
