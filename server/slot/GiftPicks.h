#pragma once
// The gift pick game ("pg") as the server decides it. The picked list holds the gift types in
// the order the player opens them: one entry per board pick, and after each luck gift its luck
// result. Ten entries of the counted types (chip, luck) end the game; keys raise the multiplier
// without using a pick. creditedWin replays the list exactly as the client's pick logic does, so
// the server credits the total the player is shown.

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace quintara::server {

class GiftPicks {
 public:
  static constexpr int kKey = 1;
  static constexpr int kLuck = 2;
  static constexpr int kChip = 4;  // also the chip gift's multiple of the bet
  static constexpr int kCountedPicks = 10;
  static constexpr int kMaxKeys = 3;
  // Per board pick: a key while fewer than kMaxKeys were drawn, else luck, else a chip.
  static constexpr double kKeyChance = 0.1;
  static constexpr double kLuckChance = 0.2;
  // The luck popup's five specials; the player's choice is one of them, equally likely.
  static constexpr int kLuckResults[5] = {10, 10, 15, 15, 20};

  static std::vector<std::int32_t> generate(std::mt19937_64& random);

  // The total the client shows for `picks` at `bet` per line with starting multiplier `times`.
  static std::int64_t creditedWin(std::span<const std::int32_t> picks, std::int64_t bet, int times);
  // Expected creditedWin of a generated game, in bets per line (for the return to player).
  static double expectedWinMultiple(int times);
};

}  // namespace quintara::server
