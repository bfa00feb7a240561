#include "game/view/window/AlertWindow.h"

#include <gtest/gtest.h>

#include "runtime/TextField.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

class AlertWindowTest : public ::testing::Test {
 protected:
  FramePlatform platform;
};

TEST_F(AlertWindowTest, TheNoticeWrapsAndStaysVerticallyCentredOnTheOrigin) {
  const auto alert = FramePlatform::layer().openAlertWindow("short");
  const runtime::TextField& notice = alert->notice();
  const double boxWidth = notice.boxWidth();
  EXPECT_EQ(notice.numLines(), 1);
  EXPECT_NEAR(notice.y(), -notice.height() / 2, 1e-9);
  const double oneLine = notice.height();

  alert->setNotice(
      "Your connection to the game server was lost while a spin was running; the result will be "
      "shown when you come back to the machine.");

  EXPECT_GE(notice.numLines(), 3);
  EXPECT_GT(notice.height(), 2 * oneLine);
  EXPECT_EQ(notice.boxWidth(), boxWidth);  // wraps inside the art's width
  EXPECT_NEAR(notice.y(), -notice.height() / 2, 1e-9);
  // Centred on the window's origin, which is the centre of the screen.
  const runtime::Rect onStage = notice.bounds();
  EXPECT_NEAR(onStage.y + onStage.height / 2, 360, 0.5);
  EXPECT_NEAR(onStage.x + onStage.width / 2, 640, 0.5);
}

TEST_F(AlertWindowTest, ReleasingTheCloseButtonConfirmsThenClosesTheWindow) {
  const auto alert = FramePlatform::layer().openAlertWindow("Coming soon");
  EventLog log;
  log.listen(*alert, {AlertWindow::CONFIRM, BaseWindow::CLOSE_COMPLETE});

  platform.tap(*alert->contentNode()->findPath("closeButton"));

  EXPECT_EQ(log.names(), (std::vector<std::string>{"alertWindowClose", "closeComplete"}));
  EXPECT_EQ(FramePlatform::layer().numChildren(), 0u);
}

TEST_F(AlertWindowTest, TheLoadingCircleIsHiddenUntilAsked) {
  auto alert = std::make_shared<AlertWindow>();
  const runtime::Node::Ptr circle = alert->contentNode()->findPath("loadingCircle");
  EXPECT_FALSE(circle->visible());
  alert->showLoadingCircle();
  EXPECT_TRUE(circle->visible());
}

}  // namespace
}  // namespace quintara::game::testing
