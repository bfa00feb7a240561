/*
 * Checks timers that a loop fires at their due times on a virtual clock, so time passes only
 * inside advance(). The fixture's record() logs each tick and completion with the loop's time in
 * whole milliseconds, and most checks compare that log as a sequence.
 */
#include "runtime/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quintara::runtime {
namespace {

using Strings = std::vector<std::string>;

struct TimerFixture : ::testing::Test {
  // The listeners copy the name because they outlive this call. They also use the fixture's log
  // and loop, so a recorded timer must not outlive the fixture.
  void record(Timer& t, const std::string& name) {
    t.addEventListener(TimerEvent::TIMER, [this, name](Event&) {
      log.push_back(name + ":timer@" + std::to_string(loop.nowMs()));
    });
    t.addEventListener(TimerEvent::TIMER_COMPLETE, [this, name](Event&) {
      log.push_back(name + ":complete@" + std::to_string(loop.nowMs()));
    });
  }

  VirtualClock clock;
  Loop loop{clock, 60};
  Strings log;
};

TEST_F(TimerFixture, TwoTimersDueInTheSameFrameFireInDueOrderBeforeTheFrame) {
  Timer slow(loop, 30, 1);
  Timer fast(loop, 20, 1);
  record(slow, "slow");
  record(fast, "fast");
  // Frames at 60 per second fall at 16.67 and 33.33 ms; integer division logs them as 16 and 33.
  loop.addFrameHook([&](Micros now) { log.push_back("frame@" + std::to_string(now / 1000)); });
  slow.start();
  fast.start();
  loop.advance(millis(34));
  EXPECT_EQ(log, (Strings{"frame@16", "fast:timer@20", "fast:complete@20", "slow:timer@30",
                          "slow:complete@30", "frame@33"}));
}

TEST_F(TimerFixture, RepeatingTimerStopsAfterItsCountWithOneCompletion) {
  Timer t(loop, 100, 3);
  record(t, "t");
  t.start();
  loop.advance(millis(1000));
  EXPECT_EQ(log, (Strings{"t:timer@100", "t:timer@200", "t:timer@300", "t:complete@300"}));
  EXPECT_FALSE(t.running());
  EXPECT_EQ(t.currentCount(), 3);
  // Started again it goes on from its count: one more tick completes it again.
  t.setRepeatCount(4);
  t.start();
  loop.advance(millis(150));
  // The restart at 1000 ms waits a full delay, so the tick comes at 1100, inside the 150 ms
  // advanced.
  EXPECT_EQ(log.back(), "t:complete@1100");
}

TEST_F(TimerFixture, ZeroRepeatCountRunsUntilStoppedStopInAListenerActsAtOnce) {
  Timer t(loop, 5000);
  record(t, "ping");
  // Added after record()'s listener, so the fourth tick is logged before the stop. The count
  // already includes the tick being sent, and a stop by hand sends no completion.
  t.addEventListener(TimerEvent::TIMER, [&](Event&) {
    if (t.currentCount() == 4) {
      t.stop();
    }
  });
  t.start();
  t.start();  // already running: no second schedule
  loop.advance(millis(60000));
  EXPECT_EQ(log, (Strings{"ping:timer@5000", "ping:timer@10000", "ping:timer@15000",
                          "ping:timer@20000"}));
  t.reset();
  EXPECT_EQ(t.currentCount(), 0);
}

TEST_F(TimerFixture, SafeToDestroyFromItsOwnListener) {
  auto t = std::make_unique<Timer>(loop, 10, 1);
  int completions = 0;
  // This resets the unique_ptr, destroying the timer during its only tick, so the completion due
  // right after it must not be sent.
  t->addEventListener(TimerEvent::TIMER, [&](Event&) { t.reset(); });
  t->addEventListener(TimerEvent::TIMER_COMPLETE, [&](Event&) { ++completions; });
  t->start();
  loop.advance(millis(100));
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(loop.pendingTasks(), 0u);
}

TEST_F(TimerFixture, DestroyedRunningTimerNeverTicks) {
  int ticks = 0;
  {
    // Leaves the scope while still scheduled; destruction has to withdraw the pending tick.
    Timer t(loop, 10);
    t.addEventListener(TimerEvent::TIMER, [&](Event&) { ++ticks; });
    t.start();
  }
  loop.advance(millis(100));
  EXPECT_EQ(ticks, 0);
}

TEST_F(TimerFixture, TicksDoNotDriftAndANewDelayAppliesFromTheNextTick) {
  // Due times add up as 33.3, 66.6 and 99.9 ms and are logged without their fraction. Counting
  // each delay from a rounded time would let the ticks slip.
  Timer t(loop, 33.3, 0);
  record(t, "t");
  t.start();
  loop.advance(millis(100));
  EXPECT_EQ(log, (Strings{"t:timer@33", "t:timer@66", "t:timer@99"}));
  EXPECT_EQ(loop.now(), 100000);
  log.clear();
  t.setDelay(1000);
  loop.advance(millis(1100));
  // The pending tick (due at 133.2 ms) keeps its time; the next is a second after it.
  EXPECT_EQ(log, (Strings{"t:timer@133", "t:timer@1133"}));
}

}  // namespace
}  // namespace quintara::runtime
