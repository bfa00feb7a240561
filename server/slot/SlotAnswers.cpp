/*
 * Builds the objects sent to the client from plain values, without reading storage or changing any
 * state. The caller supplies the jackpot and win amounts already converted to chips, so one
 * slotsInfo() serves both the "getSlotsInfo" answer and the room push.
 */
#include "server/slot/SlotAnswers.h"

#include <string>

namespace quintara::server {

net::TypedObject SlotAnswers::slotsInfo(const SlotTier& tier, std::int64_t jackpotChips) {
  net::TypedObject info;
  info.putInt("slotsId", tier.slotsId);
  info.putInt("lines", SlotTiers::kLines);
  info.putIntArray("betSteps", net::IntArray(tier.betSteps.begin(), tier.betSteps.end()));
  info.putLong("jackpot", jackpotChips);
  return info;
}

// freeSpins here is the number the player still has, whereas the field of the same name in
// spinResult() is what that one spin won.
net::TypedObject SlotAnswers::userSlots(const UserSlots& slots) {
  net::TypedObject object;
  object.putInt("bet", slots.bet);
  object.putIntArray("lines", slots.lines);
  object.putString("autoOption", slots.autoOption);
  object.putInt("autoValue", slots.autoValue);
  object.putInt("freeSpins", slots.freeSpins);
  return object;
}

net::TypedObject SlotAnswers::spinResult(const SlotGrid& grid, const SpinOutcome& outcome,
                                         std::int64_t winChips) {
  net::IntArrays columns(kReelCount);
  for (int reel = 0; reel < kReelCount; ++reel) {
    columns[reel].assign(grid.cells[reel].begin(), grid.cells[reel].end());
  }
  net::ObjectArray payLines;
  payLines.reserve(static_cast<std::size_t>(outcome.winCount));
  // Only the first winCount entries of wins are filled for this spin, so the loop stops there and
  // not at the end of the container.
  for (int i = 0; i < outcome.winCount; ++i) {
    const LineWin& win = outcome.wins[i];
    net::IntArray matched;
    matched.reserve(static_cast<std::size_t>(win.count));
    // A run starts at reel 0, so its length is also the number of reels to walk: a count of 3
    // lists the cells on reels 0, 1 and 2.
    for (int reel = 0; reel < win.count; ++reel)
      matched.push_back(win.matchedCell(reel));
    net::TypedObject entry;
    entry.putInt("line", win.line);
    entry.putIntArray("matched", std::move(matched));
    payLines.push_back(std::move(entry));
  }
  net::ObjectArray bonusGames;
  for (int i = 0; i < outcome.awardCount; ++i) {
    net::TypedObject award;
    award.putString("gameId", std::string(bonusGameId(outcome.awards[i].kind)));
    award.putInt("times", outcome.awards[i].times);
    bonusGames.push_back(std::move(award));
  }
  net::TypedObject result;
  result.putIntArrays("slots", std::move(columns));
  result.putObjectArray("payLines", std::move(payLines));
  // This total includes the jackpot; the payLines entries carry no amounts of their own.
  result.putLong("winChips", winChips);
  result.putBool("isWinJackpot", outcome.jackpot);
  result.putInt("freeSpins", outcome.freeSpins);
  result.putObjectArray("bonusGames", std::move(bonusGames));
  return result;
}

}  // namespace quintara::server
