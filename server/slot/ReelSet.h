#pragma once
// The five reel strips of a tier. A strip is a ring of symbol ids written as digits; a reel
// that stops at index i shows strip[i], strip[i+1], strip[i+2] (wrapping) from the top down.
// Reading is allocation-free; strips are static text owned by the tier table.

#include <array>
#include <random>
#include <string_view>

#include "server/slot/SlotGrid.h"

namespace quintara::server {

class ReelSet {
 public:
  using Stops = std::array<int, kReelCount>;

  constexpr explicit ReelSet(std::array<std::string_view, kReelCount> strips) : strips_(strips) {}

  int length(int reel) const { return static_cast<int>(strips_[reel].size()); }
  int symbolAt(int reel, int index) const;
  SlotGrid gridAt(const Stops& stops) const;
  // Each reel stops at a uniformly drawn index.
  SlotGrid spin(std::mt19937_64& random) const;

 private:
  std::array<std::string_view, kReelCount> strips_;
};

}  // namespace quintara::server
