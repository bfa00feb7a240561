#pragma once
// A fixed-step ticker: one step per whole step length (33 ms) of clock time elapsed between
// frames; the remainder is kept for the next frame. start() sets the accumulator to 0, so a
// frame of 100 ms right after start runs 3 steps and keeps 1 ms. A step may stop the ticker
// (the remaining steps of that frame are dropped) or destroy it, as long as the step's own
// callable touches nothing of itself afterwards. Stepping allocates nothing.

#include <functional>

#include "runtime/Loop.h"

namespace quintara::runtime {

class Ticker {
 public:
  static constexpr Micros DEFAULT_STEP = millis(33);

  // A step length under 1 us counts as 1 us.
  Ticker(Loop& loop, std::function<void()> step, Micros stepLength = DEFAULT_STEP);
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  void start();  // does nothing while running
  void stop();
  bool running() const { return running_; }
  Micros accumulated() const { return accumulated_; }
  Micros stepLength() const { return stepLength_; }

 private:
  void onFrame(Micros now);
  Loop& loop_;
  std::function<void()> step_;
  Micros stepLength_;
  Micros accumulated_ = 0;
  Micros last_ = 0;
  bool running_ = false;
  bool* destroyed_ = nullptr;  // set while steps run, so a step may destroy the ticker
  TaskId hook_;
};

}  // namespace quintara::runtime
