#pragma once
// The one event loop. Work is run in time order on the event thread: due timers, display frames
// at the nominal frame rate, and the sources polled at every frame (network, HTTP, input).
// With a virtual clock nothing moves until advance(); with the real clock run() waits between
// frames for the next due work. Per frame it: polls the sources, runs the frame hooks in the
// order added (the stage dispatches enterFrame and moves clips; tweens and tickers step), and
// presents.

#include <cstdint>
#include <functional>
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
  explicit Loop(Clock& clock, double frameRate = 60);
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  Clock& clock() const { return clock_; }
  Micros now() const { return clock_.now(); }
  std::int64_t nowMs() const { return clock_.now() / 1000; }

  double frameRate() const { return frameRate_; }
  void setFrameRate(double fps);
  Micros frameInterval() const;
  std::uint64_t frameCount() const { return frameCount_; }

  // A task due at an absolute time; tasks due at the same time run in the order scheduled.
  // Cancelling during a run marks the task; it is swept afterwards and never runs.
  TaskId schedule(Micros at, std::function<void()> task);
  void cancel(TaskId id);

  // Called once per display frame, in the order added, with the frame's time.
  TaskId addFrameHook(std::function<void(Micros now)> hook);
  void removeFrameHook(TaskId id);
  // Polled at every frame before the hooks (and between frames while the real clock waits).
  TaskId addSource(std::function<void()> poll);
  void removeSource(TaskId id);

  // Virtual clock: runs every task and frame due up to now + span, in time order; a task and a
  // frame due at the same instant: the task first. Real clock: runs the loop for that long.
  void advance(Micros span);
  // Real clock: runs until quit(). Virtual clock: returns at once.
  void run();
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  struct Impl;
  Clock& clock_;
  double frameRate_;
  std::uint64_t frameCount_ = 0;
  bool quitRequested_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quintara::runtime
