/*
 * Tests the invite dialog on a harness stage, with a 1280 by 720 box under it in place of the
 * game. One test resizes the stage and checks the layout; the other taps beside the panel and on
 * the close button. Two counters carry the results of the taps: clicks that reach the box, and
 * runs of the callback given to the dialog.
 */
#include "extensions/InviteDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/Event.h"
#include "tests/support/StageHarness.h"

namespace quintara::extensions {
namespace {

using quintara::testing::Box;
using quintara::testing::StageHarness;

runtime::Point centre(const runtime::Rect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// Shared edges count as inside, so a rectangle is inside itself.
bool inside(const runtime::Rect& inner, const runtime::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

class InviteDialogTest : public ::testing::Test {
 protected:
  InviteDialogTest() {
    // Something of the game under the dialog that counts the clicks it gets.
    game_ = Box::make("game", {0, 0, 1280, 720});
    gameClicks_ = game_->subscribe(runtime::PointerEvent::CLICK,
                                   [this](runtime::Event&) { ++clicksOnGame_; });
    // The box goes on the stage first, so a dialog added later by show() lies above it.
    harness_.stage->addChild(game_);
  }

  std::shared_ptr<InviteDialog> show(const std::string& message) {
    auto dialog = InviteDialog::create(message, [this] { ++closed_; });
    harness_.stage->addChild(dialog);
    return dialog;
  }

  StageHarness harness_;
  std::shared_ptr<Box> game_;
  runtime::Subscription gameClicks_;
  int clicksOnGame_ = 0;
  int closed_ = 0;
};

TEST_F(InviteDialogTest, ThePanelIsCentredOnTheStageAndFollowsItsSize) {
  // There is no space in these 400 letters, so the message has to break within a word to stay
  // inside the panel.
  const std::string longMessage(400, 'w');
  const auto dialog = show("Hi! Please join me in Velmora Quintara! " + longMessage);
  const auto panel = dialog->childByName("panel");
  const auto message = dialog->findPath("panel/message");
  const auto button = dialog->findPath("panel/closeButton");

  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{480, 800}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    // The same dialog is kept through both sizes, so its layout must follow the resize: the
    // panel's centre moves from about 640, 360 to about 240, 400.
    harness_.stage->resize(width, height);
    const runtime::Rect stageArea{0, 0, double(width), double(height)};
    const runtime::Rect area = panel->bounds();
    EXPECT_TRUE(inside(area, stageArea));
    EXPECT_NEAR(area.x + area.width / 2, width / 2.0, 2);
    EXPECT_NEAR(area.y + area.height / 2, height / 2.0, 2);
    // The long message wraps inside the panel, above the button.
    EXPECT_TRUE(inside(message->bounds(), area));
    EXPECT_TRUE(inside(button->bounds(), area));
    EXPECT_LE(message->bounds().bottom(), button->bounds().y);
    EXPECT_TRUE(inside(stageArea, dialog->childByName("shade")->bounds()))
        << "the shade covers the whole stage";
  }
}

TEST_F(InviteDialogTest, TapsBesideThePanelStayInTheDialogAndTheCloseButtonClosesItOnce) {
  const auto dialog = show("Hi! Please join me in Velmora Quintara!");
  harness_.tap({5, 5});
  EXPECT_EQ(clicksOnGame_, 0) << "the game under the dialog gets no taps";
  EXPECT_TRUE(dialog->onStage());
  EXPECT_EQ(closed_, 0);

  const auto button = dialog->findPath("panel/closeButton");
  // Worked out while the dialog is still up, because the same point is tapped again after it has
  // left the stage.
  const runtime::Point onButton = centre(button->bounds());
  harness_.tap(onButton);
  EXPECT_FALSE(dialog->onStage());
  EXPECT_EQ(closed_, 1);

  // With the dialog gone, the same point reaches the game; closing again does nothing.
  harness_.tap(onButton);
  EXPECT_EQ(clicksOnGame_, 1);
  // The shared pointer held by this test keeps the dialog alive off the stage, so a second close()
  // can be tried on it.
  dialog->close();
  EXPECT_EQ(closed_, 1);
}

}  // namespace
}  // namespace quintara::extensions
