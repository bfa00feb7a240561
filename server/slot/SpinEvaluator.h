#pragma once
// Evaluates one grid against the played lines: line wins, the jackpot, scatter free spins and
// bonus awards. Pure and allocation-free (fixed-size outcome), so the spin path and the
// return-to-player simulation share it. Amounts are multiples of the bet per line; the caller
// turns them into chips and adds the jackpot pool.

#include <array>
#include <cstdint>
#include <string_view>

#include "server/slot/PayLines.h"
#include "server/slot/SlotGrid.h"

namespace quintara::server {

enum class BonusGameKind : std::uint8_t { Mob, Gift };

// The wire's "gameId": "qa" for the mob smash game, "pg" for the gift pick game.
std::string_view bonusGameId(BonusGameKind kind);

struct LineWin {
  int line = 0;    // pay-line index 0..19, always one of the played lines
  int symbol = 0;  // the symbol the run pays as (a wild-only run pays as the wild)
  int count = 0;   // run length from reel 0: the matched cells are those of reels 0..count-1
  std::int32_t multiple = 0;  // of the bet per line; 0 for a jackpot or bonus run
  bool jackpot = false;

  int matchedCell(int reel) const { return PayLines::cell(line, reel); }
};

struct BonusAward {
  BonusGameKind kind = BonusGameKind::Mob;
  int times = 0;  // >= 1
};

struct SpinOutcome {
  std::array<LineWin, PayLines::kCount> wins{};  // in ascending line order
  int winCount = 0;
  std::int64_t lineMultiple = 0;  // sum of the wins' multiples
  bool jackpot = false;           // five wilds on at least one played line
  int scatterCount = 0;
  int freeSpins = 0;
  std::array<BonusAward, 2> awards{};  // at most one per game, mob before gift
  int awardCount = 0;
};

class SpinEvaluator {
 public:
  // `playedLines`: bit n set when line n is played. Lines not played never pay or award.
  static SpinOutcome evaluate(const SlotGrid& grid, std::uint32_t playedLines);
};

}  // namespace quintara::server
