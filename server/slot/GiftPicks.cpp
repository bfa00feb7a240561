/*
 * Draws the gift game's list, replays it to find the win, and computes the average win of such a
 * list. The three share the constants in the header and must agree on the rules: a change to how
 * generate draws needs the same change in expectedWinMultiple, and a change to how apply scores
 * affects both the win and its expectation.
 */
#include "server/slot/GiftPicks.h"

#include <array>

namespace quintara::server {

namespace {

struct PickState {
  int picksLeft = GiftPicks::kCountedPicks;
  std::int64_t multiply = 1;
  std::int64_t total = 0;
};

// One handed-out entry, as the client's pick logic applies it.
void apply(PickState& state, std::int32_t type, std::int64_t bet) {
  // A luck gift uses a pick but pays nothing itself; its result pays without using another.
  if (type == GiftPicks::kChip || type == GiftPicks::kLuck)
    --state.picksLeft;
  if (type == GiftPicks::kChip || type == 10 || type == 15 || type == 20) {
    // With bet 100 and multiplier 1, the list key, chip, luck, 15 gives multiplier 2, then 100*4*2
    // = 800, then 100*15*2 = 3000: 3800 in all for two picks.
    state.total += bet * type * state.multiply;
  } else if (type == GiftPicks::kKey) {
    ++state.multiply;
  }
}

}  // namespace

std::vector<std::int32_t> GiftPicks::generate(std::mt19937_64& random) {
  std::vector<std::int32_t> picks;
  // The longest list is 23 entries: ten luck gifts with their results and three keys.
  picks.reserve(kCountedPicks * 2 + kMaxKeys);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<int> special(0, 4);
  int counted = 0;
  int keys = 0;
  while (counted < kCountedPicks) {
    // While keys remain, the odds are 0.1 key, 0.9*0.2 = 0.18 luck and 0.72 chip; after the third
    // key they are 0.2 luck and 0.8 chip.
    if (keys < kMaxKeys && chance(random) < kKeyChance) {
      picks.push_back(kKey);
      ++keys;
    } else if (chance(random) < kLuckChance) {
      picks.push_back(kLuck);
      picks.push_back(kLuckResults[special(random)]);
      ++counted;
    } else {
      picks.push_back(kChip);
      ++counted;
    }
  }
  return picks;
}

std::int64_t GiftPicks::creditedWin(std::span<const std::int32_t> picks, std::int64_t bet,
                                    int times) {
  PickState state;
  state.multiply = times;
  std::size_t next = 0;
  // A board pick needs a pick left; a luck gift's popup then hands out one more entry.
  while (next < picks.size() && state.picksLeft > 0) {
    const std::int32_t type = picks[next++];
    apply(state, type, bet);
    if (type == kLuck && next < picks.size())
      apply(state, picks[next++], bet);
  }
  return state.total;
}

double GiftPicks::expectedWinMultiple(int times) {
  // value[counted][keys]: expected win still to come, in bets, with the multiplier times+keys.
  std::array<std::array<double, kMaxKeys + 1>, kCountedPicks + 1> value{};
  double luckMean = 0;
  for (int result : kLuckResults)
    luckMean += result / 5.0;
  // Works backwards from the tenth pick, after which nothing more is won. Keys run downwards
  // because each cell needs the one with one key more. With times 1, luckMean is 14, so a counted
  // pick averages 0.2*14 + 0.8*4 = 6 bets per multiplier step: value[9][3] = 6*4 = 24 and
  // value[9][2] = 0.1*24 + 0.9*18 = 18.6.
  for (int counted = kCountedPicks - 1; counted >= 0; --counted) {
    for (int keys = kMaxKeys; keys >= 0; --keys) {
      const double multiply = times + keys;
      const double countedPick = kLuckChance * (luckMean * multiply + value[counted + 1][keys]) +
                                 (1 - kLuckChance) * (kChip * multiply + value[counted + 1][keys]);
      value[counted][keys] =
          keys < kMaxKeys ? kKeyChance * value[counted][keys + 1] + (1 - kKeyChance) * countedPick
                          : countedPick;
    }
  }
  return value[0][0];
}

}  // namespace quintara::server
