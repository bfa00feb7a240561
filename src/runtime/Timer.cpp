#include "runtime/Timer.h"

#include <algorithm>
#include <cmath>

namespace quintara::runtime {

Timer::Timer(Loop& loop, double delayMs, int repeatCount)
    : loop_(loop), delayMs_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() {
  loop_.cancel(pending_);
}

Micros Timer::interval() const {
  const double us = std::isfinite(delayMs_) ? std::round(delayMs_ * 1000.0) : 1000.0;
  return std::max<Micros>(static_cast<Micros>(us), 1000);
}

void Timer::start() {
  if (running_) {
    return;
  }
  running_ = true;
  scheduleAt(loop_.now() + interval());
}

void Timer::stop() {
  running_ = false;
  loop_.cancel(pending_);
  pending_ = {};
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
}

void Timer::setDelay(double ms) {
  delayMs_ = ms;
}

void Timer::scheduleAt(Micros at) {
  dueAt_ = at;
  pending_ = loop_.schedule(at, [this] { tick(); });
}

void Timer::tick() {
  pending_ = {};
  const int count = ++currentCount_;
  const bool last = repeatCount_ > 0 && count >= repeatCount_;
  if (last) {
    running_ = false;
  } else {
    // Scheduled before the listeners run, so that stop() or reset() in one cancels it.
    scheduleAt(std::max(dueAt_ + interval(), loop_.now()));
  }
  const LifeToken token = lifeToken();
  TimerEvent tickEvent{std::string(TimerEvent::TIMER)};
  dispatchEvent(tickEvent);
  if (!last || !token.alive()) {
    return;
  }
  // A listener that restarted or reset the timer has begun another run: no completion then.
  if (!running_ && currentCount_ == count) {
    TimerEvent complete{std::string(TimerEvent::TIMER_COMPLETE)};
    dispatchEvent(complete);
  }
}

}  // namespace quintara::runtime
