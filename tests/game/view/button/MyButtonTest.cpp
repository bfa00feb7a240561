/*
 * Moves a virtual pointer over, onto and off a button on a stage and reads which frame its
 * background clip shows, then checks the label's format and place and where a new width goes. Both
 * tests set the background and the label first, since the checks dereference both parts.
 */
#include "game/view/button/MyButton.h"

#include <gtest/gtest.h>

#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

TEST(MyButtonTest, PointerLooksFollowOverOutPressAndRelease) {
  FramePlatform platform;
  auto button = std::make_shared<MyButton>();
  button->setBackground();
  button->setLabel("Invite");
  button->setPosition(300, 300);
  platform.stage().addChild(button);
  const runtime::Clip& background = *button->backgroundClip();
  EXPECT_EQ(background.currentFrame(), 1);

  const runtime::Point on = FramePlatform::centre(*button);
  const struct {
    const char* step;
    int frame;
  } steps[] = {{"over", 2}, {"press", 3}, {"release", 2}, {"out", 1}};
  // The steps build on each other, so their order matters: release expects frame 2 because the
  // pointer is still over the button, and out moves it to (5, 5), far from the button at (300,
  // 300).
  for (const auto& s : steps) {
    const std::string step = s.step;
    if (step == "over") {
      platform.stage().pointerMove(on);
    } else if (step == "press") {
      platform.stage().pointerDown(on);
    } else if (step == "release") {
      platform.stage().pointerUp(on);
    } else {
      platform.stage().pointerMove({5, 5});
    }
    EXPECT_EQ(background.currentFrame(), s.frame) << step;
  }
}

TEST(MyButtonTest, TheLabelIsWhiteArialElevenCentredOnTheOrigin) {
  FramePlatform platform;
  auto button = std::make_shared<MyButton>();
  button->setBackground();
  button->setLabel("A much longer label");
  const runtime::TextField& label = *button->label();
  EXPECT_EQ(label.defaultTextFormat().font, "Arial");
  EXPECT_EQ(label.defaultTextFormat().size, 11);
  EXPECT_EQ(label.defaultTextFormat().color, 0xFFFFFFu);
  EXPECT_FALSE(label.selectable());
  // Centred means the left edge lies half a width before the origin: a label 100 wide has x at
  // -50.
  EXPECT_NEAR(label.x() + label.width() / 2, 0, 1e-9);
  EXPECT_NEAR(label.y() + label.height() / 2, 0, 1e-9);

  button->setWidth(300);
  EXPECT_NEAR(button->backgroundClip()->width(), 300, 1e-9);
  EXPECT_DOUBLE_EQ(button->scaleX(), 1);  // the button itself is not scaled
}

}  // namespace
}  // namespace quintara::game::testing
