// The tier cards' sweeps of light on the virtual clock: one card at a time, in turn, after each
// pause; nothing shown or moving between sweeps; everything still once stopped.
#include "game/view/idle/TierCardShimmer.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/Graphics.h"
#include "runtime/Runtime.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

// The tests read time as offsets from start() and look at the bands through shown(), so one vector
// says both which band is lit and that the other two are not.
class TierCardShimmerTest : public ::testing::Test {
 protected:
  TierCardShimmerTest() {
    platform.stage().addChild(holder);
    for (int i = 0; i < 3; ++i) {
      auto card = runtime::Node::create();
      card->graphics().beginFill(0x336699);
      card->graphics().drawRect(0, 0, 260, 376);
      card->graphics().endFill();
      card->setX(280 * i);
      holder->addChild(card);
      cards.push_back(card);
    }
    // The shimmer comes last because it is built from the finished list; the cards stand at x 0,
    // 280 and 560, each 260 wide, which leaves 20 between neighbours.
    shimmer = std::make_unique<TierCardShimmer>(*holder, cards);
  }
  void advanceMs(double ms) { platform.harness.advanceMs(static_cast<int>(ms)); }
  std::vector<bool> shown() const {
    std::vector<bool> v;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      v.push_back(shimmer->band(i)->visible());
    }
    return v;
  }

  // Members are destroyed in reverse order, so the shimmer goes before the cards and holder it was
  // built on, and the platform with its clock goes last.
  FramePlatform platform;
  runtime::Node::Ptr holder = runtime::Node::create();
  std::vector<runtime::Node::Ptr> cards;
  std::unique_ptr<TierCardShimmer> shimmer;
};

TEST_F(TierCardShimmerTest, EachPauseEndsInOneSweepOfTheNextCardInTurn) {
  shimmer->start();
  double elapsed = 0;
  // Takes a time since start() and advances by the difference, so the times passed must never go
  // backwards.
  const auto advanceTo = [&](double ms) {
    advanceMs(ms - elapsed);
    elapsed = ms;
  };
  advanceTo(TierCardShimmer::PAUSE_MS - 10);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(shimmer->sweeping());

  const double sweepMs = TierCardShimmer::SWEEP_SECONDS * 1000;
  int sweep = 1;
  // The fourth round expects card 0 again, which shows that the turn wraps. Sweep n begins at n *
  // PAUSE_MS, so the pause is counted from one beginning to the next and not from the end of a
  // sweep.
  for (std::size_t card : {0u, 1u, 2u, 0u}) {
    SCOPED_TRACE(card);
    const double begins = sweep++ * TierCardShimmer::PAUSE_MS;
    advanceTo(begins + 50);
    ASSERT_TRUE(shimmer->sweeping());
    std::vector<bool> expected(3, false);
    expected[card] = true;
    EXPECT_EQ(shown(), expected);
    // The band crosses its card from left to right, inside the card's lane.
    const double startX = shimmer->band(card)->x();
    advanceTo(begins + sweepMs / 2);
    EXPECT_GT(shimmer->band(card)->x(), startX);
    EXPECT_EQ(shimmer->band(card)->parent()->clipRect()->width, 260);
    advanceTo(begins + sweepMs + 100);
    EXPECT_FALSE(shimmer->sweeping());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  }
}

TEST_F(TierCardShimmerTest, StoppingMidSweepHidesTheBandAndNothingMovesAfterwards) {
  shimmer->start();
  advanceMs(TierCardShimmer::PAUSE_MS + 300);
  ASSERT_TRUE(shimmer->sweeping());
  shimmer->stop();
  EXPECT_FALSE(shimmer->running());
  EXPECT_FALSE(shimmer->sweeping());
  const double x = shimmer->band(0)->x();
  advanceMs(3 * TierCardShimmer::PAUSE_MS);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(shimmer->band(0)->x(), x);
  // An unchanged x could also come from a tween that has yet to write; a count of zero shows that
  // none is left.
  EXPECT_EQ(runtime::Runtime::current().tweener().activeCount(), 0u);
}

TEST_F(TierCardShimmerTest, TheLanesTakeNoInputSoTheCardsUnderThemDo) {
  const runtime::Rect b = cards[1]->bounds();
  EXPECT_EQ(platform.stage().hitTarget({b.x + 100, b.y + 100}).get(), cards[1].get());
}

}  // namespace
}  // namespace quintara::game::testing
