// The win effects against what the machine relies on: each is a clip of several frames that the
// machine plays once and hides on its last frame, which is faded out so that hiding it shows no
// jump; the coin burst starts at its origin and spreads out.
#include "art/effects/EffectArt.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {
namespace {

using runtime::Clip;

class EffectArtTest : public ::testing::TestWithParam<const char*> {
 protected:
  EffectArtTest() {
    registerEffectArt(library);
    clip = library.createAs<Clip>(GetParam());
  }
  runtime::SymbolLibrary library;
  Clip::Ptr clip;
};

TEST_P(EffectArtTest, IsAClipThatFadesOutOnItsLastFrameAndTakesNoInput) {
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), GetParam());
  EXPECT_GE(clip->totalFrames(), 20);
  EXPECT_FALSE(clip->mouseEnabled());
  EXPECT_FALSE(clip->mouseChildren());
  const auto& first = clip->frameAt(1).children;
  const auto& last = clip->frameAt(clip->totalFrames()).children;
  ASSERT_FALSE(last.empty());
  for (const auto& state : last) {
    EXPECT_EQ(state.alpha, 0) << state.child->name();
  }
  double shownAtStart = 0;
  for (const auto& state : first) {
    shownAtStart = std::max(shownAtStart, state.alpha);
  }
  EXPECT_GT(shownAtStart, 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectArtTest,
                         ::testing::Values("zBigWinEffect", "zJackpotEffect", "zMoneyEffect"));

TEST(CoinBurstArtTest, CoinsLeaveTheOriginUpwardsAndSpreadToBothSides) {
  runtime::SymbolLibrary library;
  registerEffectArt(library);
  auto burst = library.createAs<Clip>("zMoneyEffect");
  ASSERT_NE(burst, nullptr);
  for (const auto& state : burst->frameAt(1).children) {
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);
  }
  double left = 0, right = 0, highest = 0;
  for (const auto& state : burst->frameAt(8).children) {
    left = std::min(left, state.x);
    right = std::max(right, state.x);
    highest = std::min(highest, state.y);
  }
  EXPECT_LT(left, -100);
  EXPECT_GT(right, 100);
  EXPECT_LT(highest, -100);
}

TEST(WinBannerArtTest, TheJackpotOutlastsTheBigWin) {
  runtime::SymbolLibrary library;
  registerEffectArt(library);
  auto big = library.createAs<Clip>("zBigWinEffect");
  auto jackpot = library.createAs<Clip>("zJackpotEffect");
  ASSERT_NE(big, nullptr);
  ASSERT_NE(jackpot, nullptr);
  EXPECT_GT(jackpot->totalFrames(), big->totalFrames());
}

}  // namespace
}  // namespace quintara::art
