/*
 * Turns runs of symbols and scatter counts into rewards with one small table and a few thresholds.
 * The functions keep no state, and input that earns nothing gives 0 or false instead of an error.
 */
#include "server/slot/PayTable.h"

#include <array>

#include "server/slot/SlotGrid.h"

namespace quintara::server {

namespace {

// [symbol][run length]; runs below three pay nothing.
constexpr std::array<std::array<std::int32_t, 6>, 4> kLinePays{{
    {0, 0, 0, 20, 80, 0},   // wild (five wilds: the jackpot)
    {0, 0, 0, 2, 5, 20},    // bronze
    {0, 0, 0, 3, 10, 40},   // silver
    {0, 0, 0, 5, 20, 100},  // gold
}};

}  // namespace

// Ids 4 to 6 lie beyond the four table rows and pay 0 here; their rewards come from freeSpinsFor()
// and bonusTimesFor(). Four golds give 20, which at a bet of 10 is 200 chips.
std::int32_t PayTable::linePay(int symbol, int count) {
  if (symbol < 0 || symbol >= static_cast<int>(kLinePays.size()) || count < 0 || count > 5) {
    return 0;
  }
  return kLinePays[symbol][count];
}

bool PayTable::isJackpotRun(int symbol, int count) {
  return symbol == kSymbolWild && count == kReelCount;
}

bool PayTable::isWildSubstitute(int symbol) {
  return symbol == kSymbolBronze || symbol == kSymbolSilver || symbol == kSymbolGold;
}

int PayTable::freeSpinsFor(int scatterCount) {
  if (scatterCount >= 5)
    return 20;
  if (scatterCount == 4)
    return 12;
  if (scatterCount == 3)
    return 8;
  return 0;
}

// Three symbols give 1, four give 2 and five give 3.
int PayTable::bonusTimesFor(int count) {
  return count >= kMinRun ? count - kMinRun + 1 : 0;
}

}  // namespace quintara::server
