#pragma once
// One-shot and repeating timers on the loop's clock. A timer dispatches "timer" at every tick and
// "timerComplete" after the last of repeatCount ticks (0: repeats until stopped). Ticks are due
// at whole delays from start(), without drift; delays under 1 ms count as 1 ms. Stopping in a
// listener takes effect at once; the timer is safe to destroy from its own listener. Event
// thread only; a tick allocates nothing.

#include <cstdint>

#include "runtime/EventDispatcher.h"
#include "runtime/Loop.h"

namespace quintara::runtime {

class Timer : public EventDispatcher {
 public:
  Timer(Loop& loop, double delayMs, int repeatCount = 0);
  ~Timer() override;

  void start();  // from the current count; does nothing while running
  void stop();   // keeps the count
  void reset();  // stops and sets the count to 0
  bool running() const { return running_; }
  int currentCount() const { return currentCount_; }
  int repeatCount() const { return repeatCount_; }
  void setRepeatCount(int n) { repeatCount_ = n; }
  double delay() const { return delayMs_; }
  void setDelay(double ms);  // applies from the next tick on; the pending one keeps its time

 private:
  Micros interval() const;
  void scheduleAt(Micros at);
  void tick();
  Loop& loop_;
  double delayMs_;
  int repeatCount_;
  int currentCount_ = 0;
  bool running_ = false;
  Micros dueAt_ = 0;
  TaskId pending_;
};

}  // namespace quintara::runtime
