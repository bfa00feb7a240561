#pragma once
// What a 5 x 3 machine shows after a spin: one symbol id (0..6) per cell. Plain value, no
// allocation; cells are addressed [reel][row], row 0 at the top.

#include <array>
#include <cstdint>

namespace quintara::server {

inline constexpr int kReelCount = 5;
inline constexpr int kRowCount = 3;
inline constexpr int kSymbolCount = 7;

// The cell number the client highlights: row x 5 + reel, rows from the top, reels from the left.
constexpr int cellNumber(int reel, int row) {
  return row * kReelCount + reel;
}

// Symbol ids. The art of every tier draws the same seven pictures in this order.
inline constexpr int kSymbolWild = 0;     // substitutes for 1..3; five on a line win the jackpot
inline constexpr int kSymbolBronze = 1;   // low pay
inline constexpr int kSymbolSilver = 2;   // middle pay
inline constexpr int kSymbolGold = 3;     // high pay
inline constexpr int kSymbolScatter = 4;  // free spins, counted anywhere
inline constexpr int kSymbolGift = 5;     // gift pick game ("pg") on a played line
inline constexpr int kSymbolMob = 6;      // mob smash game ("qa") on a played line

struct SlotGrid {
  std::array<std::array<std::uint8_t, kRowCount>, kReelCount> cells{};

  int at(int reel, int row) const { return cells[reel][row]; }
  bool operator==(const SlotGrid&) const = default;
};

}  // namespace quintara::server
