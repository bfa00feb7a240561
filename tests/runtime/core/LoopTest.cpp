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

#include <unistd.h>

namespace quintara::runtime {
namespace {

using Strings = std::vector<std::string>;

// The clock is declared first because the loop is built on it and must be destroyed before it.
// Nothing here takes real time: the clock moves only when a test advances the loop.
struct LoopFixture : ::testing::Test {
  VirtualClock clock;
  Loop loop{clock, 60};
};

TEST_F(LoopFixture, FramesRunAtTheNominalRate) {
  std::vector<Micros> times;
  loop.addFrameHook([&](Micros now) { times.push_back(now); });
  loop.advance(millis(1000));
  ASSERT_EQ(times.size(), 60u);
  // Frame times come from exact multiples of the period, not from adding up a rounded one: 60 *
  // 16667 is 1000020, which would push the last frame past the second.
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
    // A due time already past means run now: the task goes in at 10 ms, ahead of those at 30, and
    // the clock does not turn back.
    loop.schedule(0, [&] { order.push_back("past@" + std::to_string(loop.nowMs())); });
  });
  // The end of the advance is included, so both the task and the frame at exactly 100 ms still
  // run, the task first.
  loop.advance(millis(100));
  EXPECT_EQ(order, (Strings{"a@10 now=10", "past@10", "b@30", "c@30 (scheduled later)", "task@100",
                            "frame@100"}));
}

// Tasks of one instant run one at a time, so a cancel by the first still catches the second.
// Cancelling the same id twice is harmless, and cancelled tasks no longer count as pending.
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

// In the first frame "second" is removed before its turn and "added" is held back, so only "first"
// runs. The second frame runs "first" and "added", and the repeated removal does nothing.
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
  // The new period of 50 ms counts from the last frame at 200, not from now. A frame is thus due
  // at 250, and the next advance starts with it.
  loop.setFrameRate(20);
  loop.advance(millis(100));
  EXPECT_EQ(times, (std::vector<Micros>{100000, 200000, 250000, 300000, 350000}));
}

TEST_F(LoopFixture, AdvanceUntilStopsAtTheFirstFrameWhereTheConditionHolds) {
  loop.setFrameRate(10);
  bool flag = false;
  // The flag is set at 250 ms, but the condition is looked at per frame, so the loop stops at 300.
  // When it never holds, the whole 150 ms are used up and the call returns false.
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
  // Set by the answering thread and read by the loop's thread without the lock, hence atomic. The
  // mutex serves only the waiting.
  std::atomic<bool> arrived{false};
  bool givenUp = false;
  int giveUps = 0;
  std::optional<Micros> deliveredAt;

  // Gives the loop three functions: whether an answer is still outstanding, a real-time wait of at
  // most maxMs, and giving up. After giving up, nothing counts as in flight any more.
  Loop::Awaiting awaiting() {
    return {[this] { return !arrived && !givenUp; },
            [this](int maxMs) {
              std::unique_lock lock(mutex);
              // The condition is checked before sleeping, so an answer that came earlier ends the
              // wait at once, and a spurious wake-up does not.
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
      // Setting the flag under the lock keeps it from slipping in between the waiter's check and
      // its sleep. The signal would then be lost and the wait would run to its limit.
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
        // The second condition keeps the time of the first delivery if the source is polled again.
        if (server.arrived && !server.deliveredAt) {
          server.deliveredAt = loop.now();
        }
      },
      server.awaiting());
  loop.addFrameHook([&](Micros now) { frames.push_back(now); });
  // The answer takes 20 ms of real time. If the loop did not wait for it, the virtual clock would
  // run through many frames in that time.
  std::thread answering([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.answer();
  });
  const bool delivered =
      loop.advanceUntil([&] { return server.deliveredAt.has_value(); }, millis(30000));
  // Joined before the assertion, which may leave the test: destroying a thread that can still be
  // joined ends the program.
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
  // The wait is spent before one frame only and is measured on the wall clock; the virtual clock
  // still gains exactly 1000 ms and 60 frames.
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
  // With no time allowed the request is neither waited for nor given up, and the six frames due
  // within 100 ms run as usual.
  loop.setNetworkWait(0);
  inFlight = true;
  loop.advance(millis(100));
  EXPECT_EQ(waitedMs, 0);
  EXPECT_EQ(giveUps, 0);
  EXPECT_EQ(frames, 6);
}

// Sources on the virtual clock with a look interval of 100 us: a pipe's reader at rest is polled
// only when the pipe is readable, looked at on the first frame of every advance and then once per
// interval of a fake wall clock that each frame moves on by 10 us. Without one (the default, as
// the automation port promises) every source is polled at every frame.
struct VirtualInputFixture : LoopFixture {
  VirtualInputFixture() {
    EXPECT_EQ(::pipe(ends), 0);
    loop.setWallClock(wall);
    loop.setVirtualLookInterval(100);
    // Ten frames add up to the look interval of 100 us, so within one advance the pipe is looked
    // at on every tenth frame.
    loop.addFrameHook([this](Micros) { wall.setNow(wall.now() + 10); });
    loop.addSource(
        [this] {
          ++polls;
          char byte = 0;
          pollfd ready{ends[0], POLLIN, 0};
          // The poll with a zero timeout comes first because reading an empty pipe would block the
          // test.
          if (::poll(&ready, 1, 0) == 1 && ::read(ends[0], &byte, 1) == 1) {
            readAtFrame.push_back(loop.frameCount());
          }
        },
        {}, {[this](std::vector<pollfd>& fds, Micros& pollBy) {
          fds.push_back({ends[0], POLLIN, 0});
          if (busy) {
            // Asking to be polled by the next frame is how a source says it has work of its own,
            // whatever its descriptor does.
            pollBy = loop.now() + loop.frameInterval();
          }
          // True means that the descriptors and pollBy tell all that the source waits for, so the
          // loop may skip its poll.
          return true;
        }});
  }
  ~VirtualInputFixture() override {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  void send() {
    const char byte = 1;
    ASSERT_EQ(::write(ends[1], &byte, 1), 1);
  }
  VirtualClock wall;
  int ends[2] = {-1, -1};
  bool busy = false;
  int polls = 0;
  std::vector<std::uint64_t> readAtFrame;
};

TEST_F(VirtualInputFixture, AReaderAtRestIsPolledOnlyWhenALookFindsInput) {
  loop.advance(millis(1000));
  EXPECT_EQ(polls, 0) << "nothing to read in 60 frames";

  // Written between advances: read at the first frame of the next.
  send();
  loop.advance(millis(1000));
  // Sixty frames ran before, and the count already includes the frame whose poll is running.
  EXPECT_EQ(readAtFrame, (std::vector<std::uint64_t>{61}));

  // Written during an advance, after its sixth frame: read at the next look, the advance's
  // first frame (121) being looked at and then every tenth.
  loop.scheduleIn(millis(100), [this] { send(); });
  loop.advance(millis(1000));
  // The looks fall on frame 121, too early for the byte, and on 131, which finds it.
  EXPECT_EQ(readAtFrame, (std::vector<std::uint64_t>{61, 131}));
}

TEST_F(VirtualInputFixture, ASourceWithWorkDueOrAnyWithoutALookIntervalIsPolledAtEveryFrame) {
  busy = true;
  loop.advance(millis(1000));
  // Nothing was ever written; the deadline alone brings the 60 polls. With the interval set to 0
  // the idle source is polled 60 times more.
  EXPECT_EQ(polls, 60);

  busy = false;
  loop.setVirtualLookInterval(0);
  loop.advance(millis(1000));
  EXPECT_EQ(polls, 120);
}

// Saying true is not enough here: without a descriptor there is nothing to look at, so such a
// source is polled just like one that answers false.
TEST_F(LoopFixture, OnTheVirtualClockASourceWithoutDescriptorsIsPolledAtEveryFrame) {
  loop.setVirtualLookInterval(Loop::VIRTUAL_LOOK_INTERVAL);
  int told = 0;
  int blind = 0;
  loop.addSource([&] { ++told; }, {}, {[](std::vector<pollfd>&, Micros&) { return true; }});
  loop.addSource([&] { ++blind; }, {}, {[](std::vector<pollfd>&, Micros&) { return false; }});
  loop.advance(millis(1000));
  EXPECT_EQ(told, 60);
  EXPECT_EQ(blind, 60);
}

TEST_F(LoopFixture, TheNextWorkIsTheNextTaskUnlessAHookHasWorkForTheNextFrame) {
  struct Case {
    const char* what;
    std::vector<std::optional<bool>> hooks;  // each hook's hasWork(); none: no hasWork given
    bool task;                               // a task due at 500 ms
    Micros expected;                         // kFrame: the next frame
  };
  // A marker, since the time of the next frame is known only from each case's own loop. It cannot
  // be mistaken for a due time, as those used here are not negative.
  constexpr Micros kFrame = -1;
  const std::vector<Case> cases = {
      {"nothing at all", {}, false, Loop::NEVER},
      {"only a task", {}, true, millis(500)},
      {"hooks without work", {false, false}, true, millis(500)},
      {"hooks without work, no task", {false}, false, Loop::NEVER},
      {"one hook with work", {false, true}, true, kFrame},
      {"a hook that did not say", {false, std::nullopt}, true, kFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualClock virtualClock;
    Loop l(virtualClock, 60);
    for (const std::optional<bool>& work : c.hooks) {
      if (work) {
        l.addFrameHook([](Micros) {}, [w = *work] { return w; });
      } else {
        // A hook added without hasWork is taken to need each frame, because the loop cannot know
        // otherwise.
        l.addFrameHook([](Micros) {});
      }
    }
    if (c.task) {
      l.schedule(millis(500), [] {});
    }
    // If any hook has work, the next frame comes before the task at 500 ms. Without such a hook
    // the task decides, and without a task the answer is NEVER.
    EXPECT_EQ(l.nextWorkAt(), c.expected == kFrame ? l.nextFrameAt() : c.expected);
  }
}

// On the virtual clock, hasWork does not decide whether frames run: six still fall within 100 ms.
// The answer is asked for anew each time, so changing the variable is enough.
TEST_F(LoopFixture, OnTheVirtualClockFramesWithoutWorkStillRun) {
  bool work = false;
  int frames = 0;
  loop.addFrameHook([&](Micros) { ++frames; }, [&] { return work; });
  loop.advance(millis(100));
  EXPECT_EQ(frames, 6);
  EXPECT_FALSE(loop.frameHasWork());
  work = true;
  EXPECT_TRUE(loop.frameHasWork());
}

TEST_F(LoopFixture, AHookAddedOrRemovedDuringAFrameCountsForTheNextWorkAtOnce) {
  TaskId added;
  TaskId removed = loop.addFrameHook([](Micros) {}, [] { return true; });
  loop.addFrameHook(
      [&](Micros) {
        // An id that was never assigned counts as false, which limits the exchange of hooks to the
        // first frame.
        if (!added) {
          added = loop.addFrameHook([](Micros) {}, [] { return true; });
          loop.removeFrameHook(removed);
        }
      },
      [] { return false; });
  EXPECT_TRUE(loop.frameHasWork());
  // 17 ms covers just one frame, at 16.667 ms. By then the old hook with work is gone, so only the
  // added one can make the answer true.
  loop.advance(millis(17));
  EXPECT_TRUE(loop.frameHasWork()) << "the hook added during the frame needs frames";
  loop.removeFrameHook(added);
  EXPECT_FALSE(loop.frameHasWork());
}

// At 1000 frames a second, 30 ms would hold about 30 frames. The hook has no work and the source
// says it waits on nothing, so neither may wake the loop before the task.
TEST(RealClockLoop, FramesWithoutWorkDoNotRunAndTheLoopSleepsToTheNextTask) {
  RealClock clock;
  Loop loop(clock, 1000);
  int frames = 0;
  int polls = 0;
  loop.addFrameHook([&](Micros) { ++frames; }, [] { return false; });
  // A source that tells what it waits on (nothing), so the loop need not poll it per frame.
  loop.addSource([&] { ++polls; }, {}, {[](std::vector<pollfd>&, Micros&) { return true; }});
  loop.scheduleIn(millis(30), [&] { loop.quit(); });
  loop.run();
  EXPECT_EQ(frames, 0);
  EXPECT_LE(polls, 2) << "one sleep to the task, not one wake-up per frame";
}

TEST(RealClockLoop, AFrameThatGetsWorkRunsAtOnceAndFramesRunWhileItLasts) {
  RealClock clock;
  Loop loop(clock, 1000);
  int framesLeft = 0;
  int frames = 0;
  loop.addFrameHook(
      [&](Micros) {
        ++frames;
        // The hook counts its own work down and quits on the third frame, which is also when
        // hasWork turns false.
        if (--framesLeft == 0) {
          loop.quit();
        }
      },
      [&] { return framesLeft > 0; });
  loop.scheduleIn(millis(5), [&] { framesLeft = 3; });
  // A way out if the frames never start: the test then fails on its checks instead of hanging.
  loop.scheduleIn(millis(10000), [&] { loop.quit(); });
  loop.run();
  EXPECT_EQ(frames, 3);
  EXPECT_LT(loop.now(), millis(10000));
}

TEST(RealClockLoop, AReadyDescriptorWakesTheLoopBeforeTheNextTask) {
  RealClock clock;
  Loop loop(clock, 60);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  std::vector<std::string> order;
  // A hook without work, so no frame can wake the loop in place of the descriptor.
  loop.addFrameHook([](Micros) {}, [] { return false; });
  loop.addSource(
      [&] {
        char byte = 0;
        pollfd ready{pipeEnds[0], POLLIN, 0};
        // The source may also be polled when nothing has arrived, so it checks for input before a
        // read that would block.
        if (::poll(&ready, 1, 0) == 1 && ::read(pipeEnds[0], &byte, 1) == 1) {
          order.push_back("input");
          loop.quit();
        }
      },
      {}, {[&](std::vector<pollfd>& fds, Micros&) {
        fds.push_back({pipeEnds[0], POLLIN, 0});
        return true;
      }});
  // Due long after the byte, this ends the run if the descriptor fails to wake the loop, and the
  // log then shows "task".
  loop.scheduleIn(millis(10000), [&] {
    order.push_back("task");
    loop.quit();
  });
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const char byte = 1;
    ASSERT_EQ(::write(pipeEnds[1], &byte, 1), 1);
  });
  loop.run();
  // The writer has to be done before the pipe is closed, or it could write to a closed descriptor.
  writer.join();
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  EXPECT_EQ(order, (Strings{"input"}));
}

// Runs the same source twice. With a deadline the loop can sleep through to 40 ms; without prepare
// it has to ask at each 10 ms frame, though the only hook has no work.
TEST(RealClockLoop, ASourceDeadlineWakesTheLoopAndASourceThatCannotTellIsPolledPerFrame) {
  for (const bool tells : {true, false}) {
    SCOPED_TRACE(tells ? "a source with a deadline" : "a source that cannot tell");
    RealClock clock;
    Loop loop(clock, 100);
    loop.addFrameHook([](Micros) {}, [] { return false; });
    const Micros deadline = loop.now() + millis(40);
    int pollsBeforeDeadline = 0;
    Loop::Wake wake;
    if (tells) {
      wake.prepare = [&](std::vector<pollfd>&, Micros& pollBy) {
        // Takes the smaller value so that an earlier time already in pollBy is not pushed back.
        pollBy = std::min(pollBy, deadline);
        return true;
      };
    }
    loop.addSource(
        [&] {
          if (loop.now() >= deadline) {
            loop.quit();
          } else {
            ++pollsBeforeDeadline;
          }
        },
        {}, std::move(wake));
    loop.scheduleIn(millis(10000), [&] { loop.quit(); });
    loop.run();
    EXPECT_LT(loop.now(), millis(10000));
    if (tells) {
      // One early poll is allowed, such as one when the loop starts; more would mean waking per
      // frame.
      EXPECT_LE(pollsBeforeDeadline, 1);
    } else {
      EXPECT_GE(pollsBeforeDeadline, 2) << "polled at the frame interval of 10 ms";
    }
  }
}

TEST(RealClockLoop, RunEndsAfterQuitFromATask) {
  RealClock clock;
  Loop loop(clock, 60);
  int polls = 0;
  loop.addSource([&] { ++polls; });
  // Due at once, so the loop stops from inside a task. The request is still readable after run()
  // has returned.
  loop.schedule(loop.now(), [&] { loop.quit(); });
  loop.run();
  EXPECT_TRUE(loop.quitRequested());
}

}  // namespace
}  // namespace quintara::runtime
