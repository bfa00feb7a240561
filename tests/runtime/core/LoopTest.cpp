// Time order of tasks, frames, sources and hooks on the virtual clock.
#include "runtime/Loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quintara::runtime {
namespace {

using Strings = std::vector<std::string>;

struct LoopFixture : ::testing::Test {
  VirtualClock clock;
  Loop loop{clock, 60};
};

TEST_F(LoopFixture, FramesRunAtTheNominalRate) {
  std::vector<Micros> times;
  loop.addFrameHook([&](Micros now) { times.push_back(now); });
  loop.advance(millis(1000));
  ASSERT_EQ(times.size(), 60u);
  EXPECT_EQ(times.front(), 16667);
  EXPECT_EQ(times.back(), 1000000);
  EXPECT_EQ(loop.frameCount(), 60u);
  EXPECT_EQ(clock.now(), millis(1000));
  loop.advance(millis(5));  // less than a frame: the clock moves, no frame runs
  EXPECT_EQ(times.size(), 60u);
  EXPECT_EQ(loop.nowMs(), 1005);
}

TEST_F(LoopFixture, TasksRunInDueOrderAndBeforeAFrameOfTheSameInstant) {
  loop.setFrameRate(10);  // frames at 100 ms
  Strings order;
  loop.addFrameHook([&](Micros now) { order.push_back("frame@" + std::to_string(now / 1000)); });
  loop.schedule(millis(100), [&] { order.push_back("task@100"); });
  loop.schedule(millis(30), [&] { order.push_back("b@30"); });
  loop.schedule(millis(30), [&] { order.push_back("c@30 (scheduled later)"); });
  loop.schedule(millis(10), [&] {
    order.push_back("a@10 now=" + std::to_string(loop.nowMs()));
    loop.schedule(0, [&] { order.push_back("past@" + std::to_string(loop.nowMs())); });
  });
  loop.advance(millis(100));
  EXPECT_EQ(order, (Strings{"a@10 now=10", "past@10", "b@30", "c@30 (scheduled later)", "task@100",
                            "frame@100"}));
}

TEST_F(LoopFixture, CancelledTasksNeverRunEvenWhenCancelledByATaskOfTheSameInstant) {
  Strings order;
  TaskId second;
  loop.schedule(millis(5), [&] {
    order.push_back("first");
    loop.cancel(second);
  });
  second = loop.schedule(millis(5), [&] { order.push_back("second"); });
  const TaskId later = loop.schedule(millis(50), [&] { order.push_back("later"); });
  EXPECT_EQ(loop.pendingTasks(), 3u);
  loop.cancel(later);
  loop.cancel(later);
  loop.advance(millis(100));
  EXPECT_EQ(order, (Strings{"first"}));
  EXPECT_EQ(loop.pendingTasks(), 0u);
}

TEST_F(LoopFixture, SourcesArePolledBeforeTheHooksOfEachFrame) {
  Strings order;
  loop.addSource([&] { order.push_back("poll"); });
  loop.addFrameHook([&](Micros) { order.push_back("hook"); });
  loop.advance(loop.frameInterval() * 2);
  EXPECT_EQ(order, (Strings{"poll", "hook", "poll", "hook"}));
}

TEST_F(LoopFixture, HooksAddedOrRemovedByAHookTakeEffectFromTheNextFrame) {
  Strings order;
  TaskId second;
  bool added = false;
  loop.addFrameHook([&](Micros) {
    order.push_back("first");
    if (!added) {
      added = true;
      loop.addFrameHook([&](Micros) { order.push_back("added"); });
    }
    loop.removeFrameHook(second);
  });
  second = loop.addFrameHook([&](Micros) { order.push_back("second"); });
  loop.advance(loop.frameInterval() * 2);
  EXPECT_EQ(order, (Strings{"first", "first", "added"}));
}

TEST_F(LoopFixture, ChangingTheFrameRateKeepsThePhaseOfTheLastFrame) {
  std::vector<Micros> times;
  loop.addFrameHook([&](Micros now) { times.push_back(now); });
  loop.setFrameRate(10);
  loop.advance(millis(250));
  loop.setFrameRate(20);
  loop.advance(millis(100));
  EXPECT_EQ(times, (std::vector<Micros>{100000, 200000, 250000, 300000, 350000}));
}

TEST_F(LoopFixture, AdvanceUntilStopsAtTheFirstFrameWhereTheConditionHolds) {
  loop.setFrameRate(10);
  bool flag = false;
  loop.schedule(millis(250), [&] { flag = true; });
  EXPECT_TRUE(loop.advanceUntil([&] { return flag; }, millis(1000)));
  EXPECT_EQ(loop.nowMs(), 300);
  EXPECT_FALSE(loop.advanceUntil([] { return false; }, millis(150)));
  EXPECT_EQ(loop.nowMs(), 450);
}

TEST_F(LoopFixture, RunReturnsAtOnceOnAVirtualClock) {
  loop.run();
  EXPECT_EQ(loop.frameCount(), 0u);
}

// A network source with one request in flight whose answer another thread brings after a
// real delay; the poll delivers it, recording the virtual time.
struct DelayedAnswerSource {
  std::mutex mutex;
  std::condition_variable arrivedSignal;
  std::atomic<bool> arrived{false};
  bool givenUp = false;
  int giveUps = 0;
  std::optional<Micros> deliveredAt;

  Loop::Awaiting awaiting() {
    return {[this] { return !arrived && !givenUp; },
            [this](int maxMs) {
              std::unique_lock lock(mutex);
              arrivedSignal.wait_for(lock, std::chrono::milliseconds(maxMs),
                                     [this] { return arrived.load(); });
            },
            [this] {
              givenUp = true;
              ++giveUps;
            }};
  }
  void answer() {
    {
      const std::lock_guard lock(mutex);
      arrived = true;
    }
    arrivedSignal.notify_all();
  }
};

TEST_F(LoopFixture, AnAnswerInFlightArrivesAtTheNextFrameWithoutTheClockMovingWhileItWaits) {
  DelayedAnswerSource server;
  std::vector<Micros> frames;
  loop.addSource(
      [&] {
        if (server.arrived && !server.deliveredAt) {
          server.deliveredAt = loop.now();
        }
      },
      server.awaiting());
  loop.addFrameHook([&](Micros now) { frames.push_back(now); });
  std::thread answering([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.answer();
  });
  const bool delivered =
      loop.advanceUntil([&] { return server.deliveredAt.has_value(); }, millis(30000));
  answering.join();
  ASSERT_TRUE(delivered);
  // Delivered by the first frame's poll, at that frame's time, before its hooks.
  EXPECT_EQ(server.deliveredAt, loop.frameInterval());
  EXPECT_EQ(frames, (std::vector<Micros>{loop.frameInterval()}));
  EXPECT_EQ(loop.now(), loop.frameInterval());
  EXPECT_EQ(server.giveUps, 0);
}

// A server that never answers, on a wall clock that the source's wait moves by what it was
// given (so nothing here sleeps).
struct SilentServerFixture : LoopFixture {
  SilentServerFixture() {
    loop.setWallClock(wall);
    loop.setNetworkWait(millis(50));
    loop.addSource([] {}, {[this] { return inFlight; },
                           [this](int maxMs) {
                             waitedMs += maxMs;
                             wall.setNow(wall.now() + millis(maxMs));
                           },
                           [this] {
                             inFlight = false;
                             ++giveUps;
                           }});
    loop.addFrameHook([this](Micros) { ++frames; });
  }
  VirtualClock wall;
  bool inFlight = false;
  int waitedMs = 0;
  int giveUps = 0;
  int frames = 0;
};

TEST_F(SilentServerFixture, AnUnansweredRequestCostsTheBoundOnceAndNothingInFlightCostsNothing) {
  loop.advance(millis(1000));
  EXPECT_EQ(waitedMs, 0) << "nothing in flight: frames run back to back";
  EXPECT_EQ(frames, 60);

  inFlight = true;
  loop.advance(millis(1000));
  EXPECT_EQ(waitedMs, 50);
  EXPECT_EQ(giveUps, 1);
  EXPECT_EQ(frames, 120) << "the frames run on after the bound";
  EXPECT_EQ(loop.nowMs(), 2000);

  // A request sent later is waited for again.
  inFlight = true;
  loop.advance(loop.frameInterval());
  EXPECT_EQ(waitedMs, 100);
  EXPECT_EQ(giveUps, 2);
}

TEST_F(SilentServerFixture, ANetworkWaitOfZeroNeverWaits) {
  loop.setNetworkWait(0);
  inFlight = true;
  loop.advance(millis(100));
  EXPECT_EQ(waitedMs, 0);
  EXPECT_EQ(giveUps, 0);
  EXPECT_EQ(frames, 6);
}

TEST(RealClockLoop, RunEndsAfterQuitFromATask) {
  RealClock clock;
  Loop loop(clock, 60);
  int polls = 0;
  loop.addSource([&] { ++polls; });
  loop.schedule(loop.now(), [&] { loop.quit(); });
  loop.run();
  EXPECT_TRUE(loop.quitRequested());
}

}  // namespace
}  // namespace quintara::runtime
