/*
 * Checks the sixty-second limit of the loading window by moving a simulated clock instead of
 * waiting. Each test opens the window through the layer, advances the time in steps and then reads
 * the alerts, so an expiry shows as exactly one "connection time out" message. The first test
 * compares windows left open with one closed a second before the limit, the second restarts the
 * timer after 30 s.
 */
#include "game/view/window/LoadingWindow.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/view/window/AlertWindow.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

TEST(LoadingWindowTest, TimesOutWithOneAlertAtSixtySecondsUnlessClosedBefore) {
  const struct {
    const char* name;
    std::optional<long long> closeAtMs;  // the window is closed then
    long long watchMs;                   // how long the test watches
    int expectedAlerts;
  } cases[] = {
      {"open 59.999 s", std::nullopt, 59999, 0},
      {"open 60 s", std::nullopt, 60000, 1},
      {"open long after", std::nullopt, 200000, 1},
      {"closed at 59 s", 59000, 200000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramePlatform platform;
    WindowLayer& layer = FramePlatform::layer();
    const auto loading = layer.openLoadingWindow();
    if (c.closeAtMs) {
      platform.harness.advanceMs(*c.closeAtMs);
      loading->close(BaseWindow::NO_EFFECT);
      // advanceMs counts from now, so the time already spent is taken off: 200000 - 59000 leaves
      // 141000 ms, far past the limit.
      platform.harness.advanceMs(c.watchMs - *c.closeAtMs);
    } else {
      platform.harness.advanceMs(c.watchMs);
    }
    const std::vector<std::string> alerts = GameHarness::alerts();
    ASSERT_EQ(static_cast<int>(alerts.size()), c.expectedAlerts);
    if (c.expectedAlerts > 0) {
      EXPECT_EQ(alerts.front(), "connection time out");
      EXPECT_EQ(GameHarness::loadingWindows(), 0);
      EXPECT_EQ(loading->parent(), nullptr);
    }
    layer.closeAllWindow();
  }
}

TEST(LoadingWindowTest, RestartingTheTimerCountsSixtySecondsFromTheRestart) {
  FramePlatform platform;
  const auto loading = FramePlatform::layer().openLoadingWindow();
  platform.harness.advanceMs(30000);
  loading->startCloseTimer();
  // This is 89999 ms after the opening, so a timer still counting from there would already have
  // fired.
  platform.harness.advanceMs(59999);
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_TRUE(loading->closeTimerRunning());
  platform.harness.advanceMs(1);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"connection time out"});
  EXPECT_FALSE(loading->closeTimerRunning());
}

}  // namespace
}  // namespace quintara::game::testing
