/*
 * Scores one spin. evaluate walks the played lines, has evaluateLine find the best run starting at
 * reel 0, and collects wins, the summed multiple, the jackpot flag and bonus awards in a
 * SpinOutcome. Scatters are then counted over the whole grid, whichever lines were played. A win
 * whose count is 0 is the signal between the two functions that a line pays nothing.
 */
#include "server/slot/SpinEvaluator.h"

#include <utility>

#include "server/slot/PayTable.h"

namespace quintara::server {

std::string_view bonusGameId(BonusGameKind kind) {
  return kind == BonusGameKind::Gift ? "pg" : "qa";
}

namespace {

bool isBonusSymbol(int symbol) {
  return symbol == kSymbolGift || symbol == kSymbolMob;
}

// The best paying run of one line, or a win with count 0 when the line wins nothing.
LineWin evaluateLine(const SlotGrid& grid, int line) {
  std::array<int, kReelCount> symbols{};
  for (int reel = 0; reel < kReelCount; ++reel) {
    symbols[reel] = grid.at(reel, PayLines::row(line, reel));
  }
  LineWin win;
  win.line = line;

  // Wilds do not extend a bonus run, and its multiple stays 0: the reward is the award that
  // evaluate adds from the run's length.
  if (isBonusSymbol(symbols[0])) {
    int run = 1;
    while (run < kReelCount && symbols[run] == symbols[0])
      ++run;
    if (PayTable::bonusTimesFor(run) > 0) {
      win.symbol = symbols[0];
      win.count = run;
    }
    return win;
  }

  int wilds = 0;
  while (wilds < kReelCount && symbols[wilds] == kSymbolWild)
    ++wilds;
  if (PayTable::isJackpotRun(kSymbolWild, wilds)) {
    win.symbol = kSymbolWild;
    win.count = wilds;
    win.jackpot = true;
    return win;
  }
  // A wild-only run competes with the run of the first other symbol that wilds stand in for;
  // on a tie the longer run is shown.
  win.symbol = kSymbolWild;
  win.count = wilds;
  win.multiple = PayTable::linePay(kSymbolWild, wilds);
  // Relies on the jackpot return above having taken the all-wild line; with wilds equal to
  // kReelCount this index would be past the array.
  const int first = symbols[wilds];
  if (PayTable::isWildSubstitute(first)) {
    // The leading wilds count towards the run. For wild, wild, X, wild, Y the run starts at 3 and
    // ends at 4.
    int run = wilds + 1;
    while (run < kReelCount && (symbols[run] == first || symbols[run] == kSymbolWild))
      ++run;
    const std::int32_t pay = PayTable::linePay(first, run);
    if (pay >= win.multiple) {
      win.symbol = first;
      win.count = run;
      win.multiple = pay;
    }
  }
  if (win.multiple == 0)
    win.count = 0;
  return win;
}

// Lines that award the same game do not add up; the largest times wins. Mob runs worth 1 and 3
// leave one mob award of 3. With one entry per kind, the two-element array cannot overflow.
void addAward(SpinOutcome& outcome, BonusGameKind kind, int times) {
  for (int i = 0; i < outcome.awardCount; ++i) {
    if (outcome.awards[i].kind == kind) {
      if (times > outcome.awards[i].times)
        outcome.awards[i].times = times;
      return;
    }
  }
  outcome.awards[outcome.awardCount++] = BonusAward{kind, times};
}

}  // namespace

SpinOutcome SpinEvaluator::evaluate(const SlotGrid& grid, std::uint32_t playedLines) {
  SpinOutcome outcome;
  for (int line = 0; line < PayLines::kCount; ++line) {
    if ((playedLines & (1u << line)) == 0)
      continue;
    const LineWin win = evaluateLine(grid, line);
    if (win.count == 0)
      continue;
    outcome.wins[outcome.winCount++] = win;
    outcome.lineMultiple += win.multiple;
    if (win.jackpot)
      outcome.jackpot = true;
    if (win.symbol == kSymbolMob) {
      addAward(outcome, BonusGameKind::Mob, PayTable::bonusTimesFor(win.count));
    } else if (win.symbol == kSymbolGift) {
      addAward(outcome, BonusGameKind::Gift, PayTable::bonusTimesFor(win.count));
    }
  }
  // Keep the awards in a fixed order whatever line found them first.
  if (outcome.awardCount == 2 && outcome.awards[0].kind == BonusGameKind::Gift) {
    std::swap(outcome.awards[0], outcome.awards[1]);
  }
  for (int reel = 0; reel < kReelCount; ++reel) {
    for (int row = 0; row < kRowCount; ++row) {
      if (grid.at(reel, row) == kSymbolScatter)
        ++outcome.scatterCount;
    }
  }
  outcome.freeSpins = PayTable::freeSpinsFor(outcome.scatterCount);
  return outcome;
}

}  // namespace quintara::server
