#pragma once
// A Clock that moves only when a test says so. Safe to read from the game thread while the test
// thread advances it.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "server/core/Clock.h"

namespace quintara::server::testing {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 1'700'000'000'000) : wallMs_(startMs) {}

  std::int64_t nowMs() const override { return wallMs_.load(); }
  std::chrono::steady_clock::time_point steadyNow() const override {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(steadyMs_.load()));
  }

  void advance(std::chrono::milliseconds by) {
    wallMs_ += by.count();
    steadyMs_ += by.count();
  }

 private:
  std::atomic<std::int64_t> wallMs_;
  std::atomic<std::int64_t> steadyMs_{0};
};

}  // namespace quintara::server::testing
