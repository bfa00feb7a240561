#pragma once
// What the reels pay, shared by the three tiers (the tiers differ by their reel strips). Line
// pays are multiples of the bet per line for a run of one symbol from the leftmost reel; the
// figures and the measured return to player are listed in docs/slot-math.md.

#include <cstdint>

namespace quintara::server {

class PayTable {
 public:
  static constexpr int kMinRun = 3;

  // Multiple of the bet per line for `count` (0..5) of `symbol` starting at reel 0; 0 when the
  // run pays nothing. Five wilds pay the jackpot instead (see isJackpotRun).
  static std::int32_t linePay(int symbol, int count);
  static bool isJackpotRun(int symbol, int count);
  // Symbols a wild stands in for on a line.
  static bool isWildSubstitute(int symbol);
  // Free spins for the number of scatter cells on the whole grid.
  static int freeSpinsFor(int scatterCount);
  // The "times" of a bonus game for a run of bonus symbols from reel 0 on a played line.
  static int bonusTimesFor(int count);
};

}  // namespace quintara::server
