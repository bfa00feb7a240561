/*
 * Checks a fixed-step ticker on a loop with a virtual clock. Each frame adds its elapsed time to
 * an accumulator, which is spent in steps of 33 ms; the remainder waits for the next frame.
 */
#include "runtime/Ticker.h"

#include <gtest/gtest.h>

#include <memory>

namespace quintara::runtime {
namespace {

struct TickerFixture : ::testing::Test {
  VirtualClock clock;
  Loop loop{clock, 10};  // 100 ms frames
};

TEST_F(TickerFixture, AHundredMillisecondFrameRunsThreeStepsAndKeepsOne) {
  int steps = 0;
  Ticker ticker(loop, [&] { ++steps; });
  ticker.start();
  loop.advance(millis(100));
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(ticker.accumulated(), millis(1));
  // The 1 ms left over joins the new 100: 101 less three steps of 33 leaves 2.
  loop.advance(millis(100));
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(ticker.accumulated(), millis(2));
}

TEST_F(TickerFixture, CountsFromItsStartAndStartResetsTheAccumulator) {
  int steps = 0;
  Ticker ticker(loop, [&] { ++steps; });
  loop.advance(millis(50));
  ticker.start();  // between frames: the first frame brings 50 ms
  loop.advance(millis(50));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(ticker.accumulated(), millis(17));
  ticker.stop();
  loop.advance(millis(200));
  EXPECT_EQ(steps, 1);
  // The 17 ms left from before the stop are dropped, not carried into the new run.
  ticker.start();
  EXPECT_EQ(ticker.accumulated(), 0);
  loop.advance(millis(100));
  EXPECT_EQ(steps, 4);
}

TEST_F(TickerFixture, StoppingInAStepDropsTheRestOfThatFrame) {
  int steps = 0;
  std::unique_ptr<Ticker> ticker;
  ticker = std::make_unique<Ticker>(loop, [&] {
    // The first 100 ms frame has room for three steps; stopping in the second must cancel the
    // third.
    if (++steps == 2) {
      ticker->stop();
    }
  });
  ticker->start();
  loop.advance(millis(300));
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(ticker->running());
}

TEST_F(TickerFixture, DestroyedByItsOwnStep) {
  int steps = 0;
  std::unique_ptr<Ticker> ticker;
  ticker = std::make_unique<Ticker>(loop, [&] {
    ++steps;
    ticker.reset();
  });
  ticker->start();
  loop.advance(millis(300));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(ticker, nullptr);
}

}  // namespace
}  // namespace quintara::runtime
