/*
 * Follows a window through its life on the window layer: built invisible, opened with or without
 * an effect, then closed. An effect runs on the harness clock, so the tests step frames or
 * milliseconds and look at the window before, during and after the tween. The open state and the
 * close event may change only once the tween has ended.
 */
#include "game/view/window/BaseWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/view/window/AlertWindow.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

class BaseWindowTest : public ::testing::Test {
 protected:
  FramePlatform platform;
  WindowLayer& layer = FramePlatform::layer();
  std::shared_ptr<AlertWindow> window = std::make_shared<AlertWindow>();
};

TEST_F(BaseWindowTest, ANewWindowIsInvisibleUntilOpened) {
  EXPECT_FALSE(window->visible());
  layer.openWindow(window);
  EXPECT_TRUE(window->visible());
  EXPECT_TRUE(window->openComplete());
}

TEST_F(BaseWindowTest, MiddleEffectGrowsFromTheDesignCentreWithAnOvershoot) {
  layer.openWindow(window, nullptr, BaseWindow::MIDDLE_EFFECT);
  // 480 and 320 are half of the 960 by 640 design size.
  EXPECT_DOUBLE_EQ(window->x(), 480);
  EXPECT_DOUBLE_EQ(window->y(), 320);
  EXPECT_DOUBLE_EQ(window->scaleX(), 0);
  EXPECT_FALSE(window->openComplete());
  double largest = 0;
  // The peak is sampled after each frame, because the scale is back at exactly 1 by the end and
  // the overshoot could no longer be seen.
  for (int i = 0; i < 40; ++i) {
    platform.frames(1);
    largest = std::max(largest, window->scaleX());
  }
  EXPECT_GT(largest, 1.02);  // back ease-out
  EXPECT_DOUBLE_EQ(window->scaleX(), 1);
  EXPECT_TRUE(window->openComplete());
}

TEST_F(BaseWindowTest, LeftEffectSlidesInFromTheLeftWhileFadingIn) {
  layer.openWindow(window, nullptr, BaseWindow::LEFT_EFFECT);
  // The slide starts 192 units left of its resting place at 480.
  EXPECT_DOUBLE_EQ(window->x(), 288);
  EXPECT_DOUBLE_EQ(window->alpha(), 0);
  platform.harness.advanceMs(600);
  EXPECT_DOUBLE_EQ(window->x(), 480);
  EXPECT_DOUBLE_EQ(window->alpha(), 1);
  EXPECT_TRUE(window->openComplete());
}

TEST_F(BaseWindowTest, MiddleEffectCloseCompletesOnlyAfterItsTween) {
  layer.openWindow(window);
  EventLog log;
  log.listen(*window, {BaseWindow::CLOSE_COMPLETE});

  window->close(BaseWindow::MIDDLE_EFFECT);
  // The two steps, 150 ms and then 100 ms more, fall on either side of the end of the tween.
  platform.harness.advanceMs(150);
  EXPECT_EQ(log.count(BaseWindow::CLOSE_COMPLETE), 0);
  EXPECT_EQ(window->parent(), &layer);
  EXPECT_LT(window->scaleX(), 1.125);

  platform.harness.advanceMs(100);
  EXPECT_EQ(log.count(BaseWindow::CLOSE_COMPLETE), 1);
  EXPECT_EQ(layer.numChildren(), 0u);
  EXPECT_EQ(window->contentNode(), nullptr);  // finished for good
  EXPECT_FALSE(window->openComplete());
}

TEST_F(BaseWindowTest, AnUnknownCloseEffectDoesNothing) {
  layer.openWindow(window);
  window->close("fadeEffect");
  platform.harness.advanceMs(1000);
  EXPECT_EQ(window->parent(), &layer);
  // The window and its background both stay on the layer.
  EXPECT_EQ(layer.numChildren(), 2u);
}

}  // namespace
}  // namespace quintara::game::testing
