// The lobby's settings button: a new settings window at every opening, each showing the settings
// as they stand then (a window closed earlier is not brought back).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/view/screen/LobbyScreen.h"
#include "game/view/window/SettingWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "tests/game/support/SocialViewFixture.h"

namespace quintara::game::testing {
namespace {

// Looks at the layer's present children only, so a closed window drops out and an empty result
// means that none is open.
std::vector<std::shared_ptr<SettingWindow>> settingWindows() {
  std::vector<std::shared_ptr<SettingWindow>> windows;
  for (const auto& child : WindowLayer::getInstance()->children()) {
    if (auto window = std::dynamic_pointer_cast<SettingWindow>(child)) {
      windows.push_back(std::move(window));
    }
  }
  return windows;
}

class LobbySettings : public SocialViewFixture {};

TEST_F(LobbySettings, TheSettingsButtonOpensANewWindowEachTime) {
  const auto lobby = std::make_shared<LobbyScreen>();
  harness.stage().addChildAt(lobby, 0);
  runtime::Node& button = *lobby->contentNode()->findPath("settingButton");

  tap(button);
  // The list keeps the first window alive after it closes, so the later pointer comparison cannot
  // be misled by a reused address.
  const auto first = settingWindows();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0]->visibleOnStage());
  EXPECT_TRUE(GameHarness::alerts().empty()) << "no more \"Coming soon\"";
  // Changes the setting in the first window and then closes it with the back button. The second
  // window is a new object, so it can show "spinXLose" only if the change was stored outside the
  // first.
  tap(*first[0]->contentNode()->findDescendant("checkLoseClickArea"));
  tap(*first[0]->contentNode()->findDescendant("backButton"));
  EXPECT_TRUE(settingWindows().empty());

  tap(button);
  const auto second = settingWindows();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]);
  EXPECT_EQ(second[0]->autoSpinMode(), "spinXLose") << "built from the hub as it is now";
}

}  // namespace
}  // namespace quintara::game::testing
