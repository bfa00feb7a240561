/*
 * Turns uneven frame times into fixed steps: start() hooks onFrame() to the loop, which adds the
 * time since the last frame to an accumulator and spends it in whole steps.
 */
#include "runtime/Ticker.h"

#include <algorithm>

namespace quintara::runtime {

Ticker::Ticker(Loop& loop, std::function<void()> step, Micros stepLength)
    : loop_(loop), step_(std::move(step)), stepLength_(std::max<Micros>(stepLength, 1)) {}

Ticker::~Ticker() {
  if (destroyed_ != nullptr) {
    *destroyed_ = true;
  }
  loop_.removeFrameHook(hook_);
}

void Ticker::start() {
  if (running_) {
    return;
  }
  running_ = true;
  accumulated_ = 0;
  last_ = loop_.now();
  hook_ = loop_.addFrameHook([this](Micros now) { onFrame(now); });
}

void Ticker::stop() {
  if (!running_) {
    return;
  }
  running_ = false;
  loop_.removeFrameHook(hook_);
  hook_ = {};
}

void Ticker::onFrame(Micros now) {
  accumulated_ += std::max<Micros>(now - last_, 0);
  last_ = now;
  // Kept on the stack because it must outlive the ticker: the destructor sets it through
  // destroyed_, and no member is read after a step before it is checked.
  bool destroyed = false;
  bool* const outer = destroyed_;
  destroyed_ = &destroyed;
  while (running_ && accumulated_ >= stepLength_) {
    accumulated_ -= stepLength_;
    if (step_) {
      step_();
    }
    if (destroyed) {
      if (outer != nullptr) {
        *outer = true;
      }
      return;
    }
  }
  destroyed_ = outer;
}

}  // namespace quintara::runtime
