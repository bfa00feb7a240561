#pragma once
// Time is an input: everything that waits (timers, frames, the ticker, tweens) reads one injected
// clock. The real clock follows the steady system clock; the virtual one moves only by advance().

#include <chrono>
#include <cstdint>

namespace quintara::runtime {

using Micros = std::int64_t;

constexpr Micros millis(std::int64_t ms) {
  return ms * 1000;
}

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since the clock was made; never decreases.
  virtual Micros now() const = 0;
  virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  Micros now() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
  }
  bool isVirtual() const override { return false; }

 private:
  std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
 public:
  Micros now() const override { return now_; }
  bool isVirtual() const override { return true; }
  // Only the loop moves it (Loop::advance), so that due work runs in order on the way.
  void setNow(Micros t) { now_ = t > now_ ? t : now_; }

 private:
  Micros now_ = 0;
};

}  // namespace quintara::runtime
