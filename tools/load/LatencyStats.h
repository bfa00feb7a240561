#pragma once
// Answer times of a load run, kept whole so that percentiles are exact.

#include <chrono>
#include <cstddef>
#include <vector>

namespace quintara::tools {

class LatencyStats {
 public:
  void add(std::chrono::nanoseconds sample) { samples_.push_back(sample); }
  std::size_t count() const { return samples_.size(); }
  // The sample below which `fraction` (0..1) of all samples lie (nearest rank); zero when empty.
  std::chrono::nanoseconds percentile(double fraction);
  std::chrono::nanoseconds max();

 private:
  std::vector<std::chrono::nanoseconds> samples_;
  bool sorted_ = false;
};

}  // namespace quintara::tools
