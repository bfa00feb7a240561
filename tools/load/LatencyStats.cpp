/*
 * Sorts the samples on the first query and reads percentiles off by nearest rank.
 */
#include "LatencyStats.h"

#include <algorithm>
#include <cmath>

namespace quintara::tools {

std::chrono::nanoseconds LatencyStats::percentile(double fraction) {
  if (samples_.empty()) {
    return {};
  }
  if (!sorted_) {
    std::sort(samples_.begin(), samples_.end());
    sorted_ = true;
  }
  // Five samples at 0.5 give rank 3, index 2; fraction 0 is clamped to rank 1.
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * samples_.size()));
  return samples_[std::clamp<std::size_t>(rank, 1, samples_.size()) - 1];
}

std::chrono::nanoseconds LatencyStats::max() {
  return percentile(1.0);
}

}  // namespace quintara::tools
