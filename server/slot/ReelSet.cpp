/*
 * Fills a grid from the strips: spin() draws one stop per reel, gridAt() takes consecutive symbols
 * from each stop downwards, and symbolAt() wraps past the end of a strip.
 */
#include "server/slot/ReelSet.h"

namespace quintara::server {

// The index must not be negative and the strip must not be empty. On a strip of 31 symbols, stop
// 30 shows entries 30, 0 and 1.
int ReelSet::symbolAt(int reel, int index) const {
  const std::string_view strip = strips_[reel];
  return strip[static_cast<std::size_t>(index) % strip.size()] - '0';
}

SlotGrid ReelSet::gridAt(const Stops& stops) const {
  SlotGrid grid;
  for (int reel = 0; reel < kReelCount; ++reel) {
    for (int row = 0; row < kRowCount; ++row) {
      grid.cells[reel][row] = static_cast<std::uint8_t>(symbolAt(reel, stops[reel] + row));
    }
  }
  return grid;
}

SlotGrid ReelSet::spin(std::mt19937_64& random) const {
  Stops stops{};
  for (int reel = 0; reel < kReelCount; ++reel) {
    stops[reel] = std::uniform_int_distribution<int>(0, length(reel) - 1)(random);
  }
  return gridAt(stops);
}

}  // namespace quintara::server
