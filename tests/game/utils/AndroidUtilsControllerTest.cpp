// The device utility wrapper: the extension's id, and none (reported, never shown) without it.
#include "game/utils/AndroidUtilsController.h"

#include <gtest/gtest.h>

#include "tests/game/support/ProtocolFixture.h"

namespace quintara::game::testing {
namespace {

class AndroidUtilsControllerTest : public ProtocolFixture {};

TEST_F(AndroidUtilsControllerTest, ReturnsTheExtensionsDeviceId) {
  registerDeviceUtility("ffeeddccbbaa99887766554433221100");
  EXPECT_EQ(AndroidUtilsController::getInstance().generateDeviceId(),
            "ffeeddccbbaa99887766554433221100");
}

TEST_F(AndroidUtilsControllerTest, WithoutTheExtensionThereIsNoIdAndTheGuestSignsInAsOne) {
  EXPECT_FALSE(AndroidUtilsController::getInstance().generateDeviceId());
  EXPECT_TRUE(harness.runtime().debug().contains("is not available"));
  connect();
  command.loginAsGuest();
  pump([&] { return !peer.receivedOf(wire::Frame::kLoginRequest).empty(); });
  EXPECT_EQ(*loginParams().getString("deviceId"), "1");
}

TEST_F(AndroidUtilsControllerTest, AnAnswerThatIsNoTextIsNoId) {
  registerDeviceUtility("");
  EXPECT_FALSE(AndroidUtilsController::getInstance().generateDeviceId());
}

}  // namespace
}  // namespace quintara::game::testing
