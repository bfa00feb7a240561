#pragma once
// The last spin as the server decided it (or the losing stand-in the machine screen makes after
// a refused spin). Held through a shared pointer: readers see the very record the writer built.

#include <string>
#include <vector>

namespace quintara::game {

struct PayLine {
  int line = 0;              // zero-based pay-line index, 0 to 19
  std::vector<int> matched;  // winning cells, row * 5 + column
};

struct BonusGameAward {
  std::string gameId;  // "pg" gift pick, "qa" mob smash
  int times = 1;       // the bonus game's multiplier
};

struct SpinResult {
  static constexpr int COLUMNS = 5;
  static constexpr int ROWS = 3;
  // Symbol ids run from 0 to SYMBOL_COUNT - 1 on every tier: each tier's art draws the same
  // seven symbols in its own look.
  static constexpr int SYMBOL_COUNT = 7;

  std::vector<std::vector<int>> slots;  // five columns, each three symbols, top row first
  std::vector<PayLine> payLines;        // in the server's order
  double winChips = 0;                  // a 64-bit whole amount
  bool isWinJackpot = false;
  int freeSpins = 0;  // free spins awarded by this spin
  std::vector<BonusGameAward> bonusGames;
};

}  // namespace quintara::game
