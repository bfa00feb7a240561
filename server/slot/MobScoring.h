#pragma once
// The mob smash game ("qa") is played on the phone, which reports its base amount: smashed
// ordinary mobs x floor(bet / 2) + smashed special mobs x bet. The server refuses an amount that
// 30 seconds of play cannot reach and credits the base amount times the award's multiplier,
// which is the reward the game's score popup shows (bets are even, so the half bet is exact).
//
// Bound: the hammer flies three times and smashes at most the 13 mobs the board can hold; apart
// from it each touch smashes at most one mob, and no player touches more than 15 times a second
// for the 30 seconds. Every smashed mob is counted as a special one, worth the whole bet.

#include <cstdint>

namespace quintara::server {

class MobScoring {
 public:
  static constexpr int kGameSeconds = 30;
  static constexpr int kHammerWaves = 3;
  static constexpr int kMaxBoard = 13;
  static constexpr int kMaxTouchesPerSecond = 15;
  static constexpr int kMaxSmashedMobs =
      kHammerWaves * kMaxBoard + kGameSeconds * kMaxTouchesPerSecond;

  // The highest base amount a game at `bet` per line can report.
  static std::int64_t maxBaseAmount(std::int64_t bet) { return kMaxSmashedMobs * bet; }
  // Whether some numbers of ordinary and special mobs, together within the bound, give exactly
  // `amount`.
  static bool isReachable(std::int64_t amount, std::int64_t bet);
  // The chips credited for a reachable base amount: multiplied by "times".
  static std::int64_t creditedWin(std::int64_t reported, std::int64_t bet, int times);
};

}  // namespace quintara::server
