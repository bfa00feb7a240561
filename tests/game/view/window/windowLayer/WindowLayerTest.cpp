/*
 * Checks how the window layer stacks, covers and removes windows on a test stage. An opened window
 * adds two children to its parent, its own overlay and then the window itself, so two open windows
 * give four children in the order overlay, window, overlay, window. Closing takes such a pair away
 * together, and closeAllWindow does this for the layer's own windows as long as the layer is on
 * the stage. The tests follow this through child counts, child positions and the window's
 * background pointer.
 */
#include "game/view/window/windowLayer/WindowLayer.h"

#include <gtest/gtest.h>

#include "game/view/window/AlertWindow.h"
#include "game/view/window/LoadingWindow.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

class WindowLayerTest : public ::testing::Test {
 protected:
  // Must stay declared before the layer reference: members are initialized in order, and the
  // platform has to exist when its layer is fetched.
  FramePlatform platform;
  WindowLayer& layer = FramePlatform::layer();
};

TEST_F(WindowLayerTest, AWindowOpensAboveItsOwnOverlayThatCoversTheScreenAndTakesTheTouches) {
  // Something under the layer that must not be reachable while the window is open.
  auto under = runtime::Node::create("under");
  under->graphics().beginFill(0xFF0000);
  under->graphics().drawRect(0, 0, 100, 100);
  // Index 0 puts the node beneath the layer, so it gets the touch only if the overlay lets it
  // through.
  platform.stage().addChildAt(under, 0);
  int underTaps = 0;
  const runtime::Subscription tapped =
      under->subscribe(runtime::PointerEvent::MOUSE_UP, [&](runtime::Event&) { ++underTaps; });

  const auto alert = layer.openAlertWindow("hello");

  ASSERT_EQ(layer.numChildren(), 2u);
  EXPECT_EQ(layer.childAt(0), alert->background);
  EXPECT_EQ(layer.childAt(1), alert);
  const runtime::Rect shade = alert->background->bounds();
  // The outline adds half a pixel on each side.
  EXPECT_NEAR(shade.x, 0, 0.51);
  EXPECT_NEAR(shade.y, 0, 0.51);
  EXPECT_NEAR(shade.width, 1280, 1.01);
  EXPECT_NEAR(shade.height, 720, 1.01);
  // "noEffect" fits the window to the real screen.
  EXPECT_TRUE(alert->visible());
  // The window is placed at the middle of the 1280 by 720 screen: 640 and 360.
  EXPECT_DOUBLE_EQ(alert->x(), 640);
  EXPECT_DOUBLE_EQ(alert->y(), 360);
  EXPECT_DOUBLE_EQ(alert->scaleX(), 1.125);

  // The point lies inside the 100 by 100 square below, so without the overlay this press and
  // release would count as a tap.
  platform.stage().pointerDown({50, 50});
  platform.stage().pointerUp({50, 50});
  EXPECT_EQ(underTaps, 0);
  EXPECT_TRUE(alert->background->contains(*platform.stage().hitTarget({50, 50})));
}

TEST_F(WindowLayerTest, ASecondWindowGetsASecondOverlayAndClosingItLeavesTheFirstAsItWas) {
  const auto loading = layer.openLoadingWindow();
  const auto alert = layer.openAlertWindow("second");
  ASSERT_EQ(layer.numChildren(), 4u);
  EXPECT_EQ(layer.childAt(0), loading->background);
  EXPECT_EQ(layer.childAt(1), loading);
  EXPECT_EQ(layer.childAt(2), alert->background);
  EXPECT_EQ(layer.childAt(3), alert);
  // Were the overlay shared, closing the second window would uncover the first.
  EXPECT_NE(loading->background, alert->background);

  // With NO_EFFECT the result is checked at once, without advancing the clock.
  alert->close(BaseWindow::NO_EFFECT);

  ASSERT_EQ(layer.numChildren(), 2u);
  EXPECT_EQ(layer.childAt(0), loading->background);
  EXPECT_EQ(layer.childAt(1), loading);
  EXPECT_TRUE(loading->visible());
}

TEST_F(WindowLayerTest, CloseAllWindowClosesEveryWindowOfTheLayerWithItsOverlay) {
  const auto loading = layer.openLoadingWindow();
  const auto alert = layer.openAlertWindow("error");
  // Listening has to start before the close, or the completion events would be missed.
  EventLog closed;
  closed.listen(*loading, {BaseWindow::CLOSE_COMPLETE});
  closed.listen(*alert, {BaseWindow::CLOSE_COMPLETE});

  layer.closeAllWindow();

  EXPECT_EQ(layer.numChildren(), 0u);
  EXPECT_EQ(closed.count(BaseWindow::CLOSE_COMPLETE), 2);
  EXPECT_EQ(loading->parent(), nullptr);
  EXPECT_EQ(alert->background->parent(), nullptr);
  // Closed early, the loading window never times out.
  platform.harness.advanceMs(61000);
  EXPECT_TRUE(GameHarness::alerts().empty());
}

TEST_F(WindowLayerTest, CloseAllWindowOffTheStageChangesNothing) {
  layer.openAlertWindow("one");
  layer.openWaitingWindow();
  layer.removeFromParent();

  layer.closeAllWindow();

  // Two windows with their overlays make four children, all still there.
  EXPECT_EQ(layer.numChildren(), 4u);
}

TEST_F(WindowLayerTest, AWindowOpenedIntoAnotherParentSurvivesCloseAllWindow) {
  auto screen = runtime::Node::create("playingScreen");
  platform.stage().addChildAt(screen, 0);
  auto own = std::make_shared<AlertWindow>();
  // The overlay follows the window into the given parent, so closeAllWindow, which clears the
  // layer, leaves both in place.
  layer.openWindow(own, screen.get());
  layer.openAlertWindow("in the layer");

  layer.closeAllWindow();

  EXPECT_EQ(layer.numChildren(), 0u);
  ASSERT_EQ(screen->numChildren(), 2u);
  EXPECT_EQ(screen->childAt(0), own->background);
  EXPECT_EQ(screen->childAt(1), own);
}

TEST_F(WindowLayerTest, AWindowClosedWithNoEffectCanBeOpenedAgainWithANewOverlay) {
  auto kept = std::make_shared<AlertWindow>();
  layer.openWindow(kept);
  // Holding the first overlay keeps its memory in use, so the new one cannot reuse the address and
  // pass for the old one.
  const runtime::Node::Ptr first = kept->background;
  kept->close(BaseWindow::NO_EFFECT);
  ASSERT_EQ(layer.numChildren(), 0u);

  layer.openWindow(kept);

  ASSERT_EQ(layer.numChildren(), 2u);
  EXPECT_NE(kept->background, first);
  EXPECT_EQ(layer.childAt(0), kept->background);
}

TEST_F(WindowLayerTest, TheWaitingWindowSaysWaitingWithTheCircleAndNoCloseButton) {
  const auto waiting = layer.openWaitingWindow();
  EXPECT_EQ(waiting->notice().text(), "waiting");
  EXPECT_FALSE(waiting->contentNode()->findPath("closeButton")->visible());
  EXPECT_TRUE(waiting->contentNode()->findPath("loadingCircle")->visibleOnStage());
  // Only closeAllWindow takes it away.
  layer.closeAllWindow();
  EXPECT_EQ(layer.numChildren(), 0u);
}

}  // namespace
}  // namespace quintara::game::testing
