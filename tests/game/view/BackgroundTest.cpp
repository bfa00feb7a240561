/*
 * Checks that a background shows the pattern of its type alone and that resizing fits the patterns
 * to the screen a single time. Both tests create the platform first and then inspect the pattern
 * nodes by path under the content node.
 */
#include "game/view/Background.h"

#include <gtest/gtest.h>

#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

TEST(BackgroundTest, SetTypeShowsOnlyThatTypesPattern) {
  FramePlatform platform;
  auto made = std::make_shared<Background>();
  Background& background = *made;
  const runtime::Node& root = *background.contentNode();
  const struct {
    std::string_view type;
    bool slot, quickAction, pickGift;
  } cases[] = {
      {Background::PICK_GIFT_BACKGROUND, false, false, true},
      {Background::SLOT_BACKGROUND, true, false, false},
      {Background::QUICK_ACTION_BACKGROUND, false, true, false},
      {"noSuchBackground", false, false, false},
  };
  // One background goes through all cases in turn, so each step also proves that the previous
  // pattern is hidden again; the unknown type must hide the quick action pattern.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    background.setType(c.type);
    EXPECT_EQ(root.findPath("slotPattern")->visible(), c.slot);
    EXPECT_EQ(root.findPath("quickActionPattern")->visible(), c.quickAction);
    EXPECT_EQ(root.findPath("pickGiftPattern")->visible(), c.pickGift);
  }
}

TEST(BackgroundTest, ResizeStretchesEveryPatternToTheScreenOnce) {
  FramePlatform platform(1280, 720);
  auto made = std::make_shared<Background>();
  Background& background = *made;
  background.resize();
  const runtime::Node& root = *background.contentNode();
  for (const char* pattern : {"slotPattern", "quickActionPattern", "pickGiftPattern"}) {
    EXPECT_NEAR(root.findPath(pattern)->width(), 1138, 1e-9) << pattern;
    EXPECT_NEAR(root.findPath(pattern)->height(), 640, 1e-9) << pattern;
  }
  // 720 / 640 = 1.125, and 1138 x 1.125 = 1280.25 covers the 1280 width.
  EXPECT_DOUBLE_EQ(background.scaleX(), 1.125);

  // A different screen must leave size and scale as the first resize set them.
  measureScreen(960, 640);
  background.resize();
  EXPECT_NEAR(root.findPath("slotPattern")->width(), 1138, 1e-9);
  EXPECT_DOUBLE_EQ(background.scaleX(), 1.125);
}

}  // namespace
}  // namespace quintara::game::testing
