#pragma once
// The typed objects of the slot answers, with the key types the client reads.

#include <cstdint>

#include "net/TypedObject.h"
#include "server/slot/SlotGrid.h"
#include "server/slot/SlotStore.h"
#include "server/slot/SlotTier.h"
#include "server/slot/SpinEvaluator.h"

namespace quintara::server {

class SlotAnswers {
 public:
  // "slotsInfo": slotsId int, lines int, betSteps int array, jackpot long.
  static net::TypedObject slotsInfo(const SlotTier& tier, std::int64_t jackpotChips);
  // "userSlots": bet int, lines int array, autoOption string, autoValue int, freeSpins int.
  static net::TypedObject userSlots(const UserSlots& slots);
  // "spinResult": slots (five columns, top row first), payLines (line, matched cells
  // row x 5 + reel), winChips long, isWinJackpot bool, freeSpins int, bonusGames (gameId, times).
  static net::TypedObject spinResult(const SlotGrid& grid, const SpinOutcome& outcome,
                                     std::int64_t winChips);
};

}  // namespace quintara::server
