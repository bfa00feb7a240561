/*
 * Checks that a scroll bar keeps its thumb shorter than its track by the fixed kDifference, as
 * built and after resizing. Each test gets a fresh bar; the first reads the sizes the art gives,
 * and the parameterized one sets a height and then a width on the same bar. A height goes in as
 * the track's length, but getHeight gives back the thumb's.
 */
#include "game/view/scrollBar/ScrollBarVaro.h"

#include <gtest/gtest.h>

#include <memory>

#include "art/social/ScrollBarArt.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

class ScrollBarVaroTest : public ::testing::Test {
 protected:
  FramePlatform platform;
  // Declared after platform, so it is built after it and destroyed before it.
  std::shared_ptr<ScrollBarVaro> bar = std::make_shared<ScrollBarVaro>();
  // How much shorter the art draws the thumb than the track.
  static constexpr double kDifference = 2 * art::ScrollBarArt::kThumbInset;
};

TEST_F(ScrollBarVaroTest, TheArtGivesAHandThumbOverATrack) {
  ASSERT_TRUE(bar->scrollChild);
  ASSERT_TRUE(bar->background);
  EXPECT_EQ(bar->scrollChild->name(), "scrollChild");
  EXPECT_EQ(bar->background->name(), "scrollBackground");
  EXPECT_TRUE(bar->scrollChild->buttonMode());
  const auto& parts = bar->contentNode()->children();
  ASSERT_EQ(parts.size(), 2U);
  EXPECT_EQ(parts[1], bar->scrollChild);  // drawn over the track
  EXPECT_DOUBLE_EQ(bar->background->height(), art::ScrollBarArt::kHeight);
  EXPECT_DOUBLE_EQ(bar->getHeight(), art::ScrollBarArt::kHeight - kDifference);
  EXPECT_LE(bar->background->width(), 10);  // thin
}

class ScrollBarSizeTest : public ScrollBarVaroTest, public ::testing::WithParamInterface<double> {};

TEST_P(ScrollBarSizeTest, SetHeightKeepsTheArtsDifferenceAndSetWidthMakesBothAsWide) {
  const double h = GetParam();
  bar->setHeight(h);
  EXPECT_NEAR(bar->background->height(), h, 1e-9);
  EXPECT_NEAR(bar->scrollChild->height(), h - kDifference, 1e-9);
  EXPECT_NEAR(bar->getHeight(), h - kDifference, 1e-9);
  // Lengths are set by scaling along the bar only.
  EXPECT_DOUBLE_EQ(bar->scrollChild->scaleX(), 1);

  // A new width must leave the thumb's length alone, so the height is read again; a bar 20 high
  // becomes 2 wide.
  bar->setWidth(h / 10);
  EXPECT_NEAR(bar->background->width(), h / 10, 1e-9);
  EXPECT_NEAR(bar->scrollChild->width(), h / 10, 1e-9);
  EXPECT_NEAR(bar->getWidth(), h / 10, 1e-9);
  EXPECT_NEAR(bar->getHeight(), h - kDifference, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Heights, ScrollBarSizeTest, ::testing::Values(20.0, 95.0, 490.0, 615.0));

}  // namespace
}  // namespace quintara::game::testing
