#pragma once
// The one event loop. Work is run in time order on the event thread: due tasks (timers),
// display frames at the nominal frame rate, and the sources polled at every frame (network,
// HTTP, input). With a virtual clock nothing moves until advance(); every frame runs.
//
// With the real clock a frame runs only when it has work (a hook says so, see addFrameHook):
// between such frames run() sleeps until the next due task, the next frame with work, a source's
// own deadline, or one of the sources' descriptors becoming ready (see Wake), then polls the
// sources; so at rest it wakes only for timers and input. A source that cannot tell what it waits
// on is polled once per frame interval. Per frame it polls the sources, then runs the frame hooks
// in the order added (the stage dispatches enterFrame and moves clips; tweens and tickers step; the
// app presents). Frames are due at whole multiples of the frame interval after the loop was made
// (or after the last frame when the rate changes). A frame or a task allocates nothing in the
// steady state.
//
// Network latency on the virtual clock: frames would otherwise run back to back, so an answer
// that takes a millisecond of real time would arrive many virtual seconds late. Before a due
// frame, while a source reports an answer in flight (Awaiting), the loop waits for it in real
// time, at most networkWait() per frame, without moving the clock; the frame then polls and
// delivers what came, at the frame's time, as a loop without latency would. Work still awaited
// when the bound is spent is given up (never waited for again). With nothing in flight frames
// run back to back as before.
//
// Input on the virtual clock: every source is polled at every frame, as the automation port's
// advance and waitFor promise. A run that promises no more than its own output (the autoplay)
// may set a look interval: a source with a Wake whose prepare() names descriptors and no work
// due by the next frame is then polled only when one of them is ready; they are looked at on the
// first frame of each advance() and advanceUntil(), then at most once per interval of wall time.

#include <poll.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "runtime/Clock.h"

namespace quintara::runtime {

struct TaskId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const TaskId&) const = default;
};

class Loop {
 public:
  // The default of networkWait(): long enough for any loopback or LAN answer, short enough that
  // a server that never answers does not hang a run.
  static constexpr Micros NETWORK_WAIT = millis(2000);
  // A look interval for such a run (wall time): a push is seen within it, and a few dozen
  // back-to-back frames pass without a system call per source.
  static constexpr Micros VIRTUAL_LOOK_INTERVAL = 100;

  // What a source tells a virtual-clock loop about the answers the program waits on. None of
  // these may run a callback of the program (those come from the source's poll) or add or
  // remove sources; each is called on the event thread.
  struct Awaiting {
    // Whether an answer the program waits on is in flight: not yet ready for the next poll, and
    // not given up.
    std::function<bool()> isAwaiting;
    // Blocks at most `maxMs` of real time, moving the I/O on (answers are kept for the next
    // poll), until nothing is awaited any more.
    std::function<void(int maxMs)> wait;
    // The loop spent its bound on what is awaited now: it no longer counts for isAwaiting()
    // (work started afterwards does).
    std::function<void()> giveUp;
  };

  // What a real-clock loop sleeps on for a source while no frame has work, and what a
  // virtual-clock frame looks at (see above). Called on the event thread before each sleep and
  // each virtual frame; it may not run a callback of the program.
  struct Wake {
    // Appends the descriptors whose readiness (the given events) gives the source's poll work,
    // and lowers `pollBy` to the time by which the poll must run anyway (the source's own
    // deadlines; now for work already waiting). False when the source cannot tell: it is then
    // polled once per frame interval.
    std::function<bool(std::vector<pollfd>& fds, Micros& pollBy)> prepare;
  };

  // Times that never come (no task, no frame with work).
  static constexpr Micros NEVER = std::numeric_limits<Micros>::max();

  explicit Loop(Clock& clock, double frameRate = 60);
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  Clock& clock() const { return clock_; }
  Micros now() const { return clock_.now(); }
  std::int64_t nowMs() const { return clock_.now() / 1000; }

  double frameRate() const { return frameRate_; }
  // Rates outside 1..1000 are clamped. The next frame is due one new interval after the last.
  void setFrameRate(double fps);
  Micros frameInterval() const;
  std::uint64_t frameCount() const { return frameCount_; }
  // The time the next frame is due.
  Micros nextFrameAt() const;

  // A task due at an absolute time (a past time means now); tasks due at the same time run in
  // the order scheduled. Cancelling marks the task: it never runs and is dropped when its time
  // comes. An empty task is not scheduled (the id is null).
  TaskId schedule(Micros at, std::function<void()> task);
  TaskId scheduleIn(Micros delay, std::function<void()> task) {
    return schedule(now() + delay, std::move(task));
  }
  void cancel(TaskId id);
  std::size_t pendingTasks() const;

  // Called once per display frame, in the order added, with the frame's time. A hook added or
  // removed by a hook takes effect from the next frame (a removed one does not run again).
  // `hasWork` tells a real-clock loop whether the hook needs the next frame (cheap: asked before
  // every sleep); without it the hook needs every frame. On the virtual clock every frame runs.
  TaskId addFrameHook(std::function<void(Micros now)> hook, std::function<bool()> hasWork = {});
  // Whether some hook needs the next frame.
  bool frameHasWork() const;
  // The time of the next thing a real-clock loop runs: the next task, or the next frame when it
  // has work (at once when that frame is overdue); NEVER when neither. The sources' wake-ups come
  // on top (the descriptors, and pollBy of Wake).
  Micros nextWorkAt() const;
  void removeFrameHook(TaskId id);
  // Polled at every frame before the hooks (and between frames while the real clock waits).
  // With `awaiting` (all three functions set), a virtual-clock loop waits for the source's
  // answers before each frame (see above); with `wake`, a real-clock loop at rest sleeps until
  // the source has work (see Wake).
  TaskId addSource(std::function<void()> poll, Awaiting awaiting = {}, Wake wake = {});
  void removeSource(TaskId id);

  // The most real time a virtual-clock frame waits for answers in flight (NETWORK_WAIT unless
  // set); 0 never waits, for tests whose peer answers only between advances, on the loop's
  // thread. Negative counts as 0.
  void setNetworkWait(Micros bound) { networkWait_ = bound > 0 ? bound : 0; }
  // Virtual clock: how often the descriptors of sources at rest are looked at (see above); 0, the
  // default, polls every source at every frame. Negative counts as 0.
  void setVirtualLookInterval(Micros interval) { lookInterval_ = interval > 0 ? interval : 0; }
  Micros virtualLookInterval() const { return lookInterval_; }
  Micros networkWait() const { return networkWait_; }
  // The clock that measures that wait; the steady system clock unless a test sets another
  // (it must outlive the loop).
  void setWallClock(const Clock& wall) { wall_ = &wall; }

  // Virtual clock: runs every task and frame due up to now + span, in time order, moving the
  // clock to each; a task and a frame due at the same instant: the task first. The clock ends
  // at now + span. Real clock: runs the loop for that long (or until quit()).
  void advance(Micros span);
  // Virtual clock: advances frame by frame until `done` holds or `maxSpan` has passed; returns
  // whether `done` held. Real clock: runs the loop the same way, checking after every frame
  // and at least once per frame interval (frames without work do not run).
  bool advanceUntil(const std::function<bool()>& done, Micros maxSpan);
  // Real clock: runs until quit(). Virtual clock: returns at once.
  void run();
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  struct Impl;
  void runFrame(Micros at);
  // Virtual clock with a look interval: polls the sources with work due and those whose
  // descriptors are ready.
  void pollSourcesOnVirtualClock(Micros at);
  // Virtual clock: waits up to networkWait() for the answers the sources await.
  void awaitAnswers();
  // Runs what is due at or before `until` in time order; false when nothing was due.
  bool runNextDue(Micros until);
  void realStep(Micros until);
  // Real clock: sleeps until `due`, a source's pollBy or a source's descriptor, then polls the
  // sources.
  void sleepAndPoll(Micros due);

  Clock& clock_;
  double frameRate_;
  std::uint64_t frameCount_ = 0;
  bool quitRequested_ = false;
  Micros networkWait_ = NETWORK_WAIT;
  Micros lookInterval_ = 0;
  RealClock realWall_;
  const Clock* wall_ = &realWall_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quintara::runtime
