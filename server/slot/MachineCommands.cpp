/*
 * Reports a machine's state to a player and records when the player enters or leaves one. Entering
 * and leaving each run in a single transaction: leftover bonus games are settled first, then the
 * account's current machine is changed, and the commit comes last. Reporting only reads. Where a
 * tier is needed, a request that names no known one is refused before the database is touched.
 */
#include "server/slot/MachineCommands.h"

#include "server/core/CommandContext.h"
#include "server/slot/BonusGames.h"
#include "server/slot/Jackpot.h"
#include "server/slot/SlotAnswers.h"
#include "server/slot/SlotStore.h"
#include "server/slot/SpinRequest.h"
#include "server/social/Feed.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {

// Runs inside the caller's transaction. "gameInfo" is announced only when at least one game was
// settled, so a player without leftovers causes no update.
void settleAbandoned(CommandContext& context) {
  if (BonusGames(context.database(), context.userId(), context.nowMs())
          .settleAbandoned(context.random()) > 0) {
    context.userVariableChanged(context.userId(), "gameInfo");
  }
}

}  // namespace

std::optional<net::TypedObject> MachineCommands::getSlotsInfo(CommandContext& context,
                                                              const net::TypedObject& params) {
  std::string error;
  const SlotTier* tier = findRequestedTier(params, error);
  if (tier == nullptr)
    return refusal(error);
  SlotStore slots(context.database());
  net::TypedObject answer;
  answer.putObject("slotsInfo",
                   SlotAnswers::slotsInfo(*tier, Jackpot::chips(slots.jackpotUnits(*tier))));
  answer.putObject("userSlots", SlotAnswers::userSlots(slots.userSlots(context.userId(), *tier)));
  return answer;
}

std::optional<net::TypedObject> MachineCommands::startGame(CommandContext& context,
                                                           const net::TypedObject& params) {
  std::string error;
  const SlotTier* tier = findRequestedTier(params, error);
  if (tier == nullptr)
    return refusal(error);
  Database& db = context.database();
  Transaction transaction(db);
  settleAbandoned(context);
  // The feed announces the first play ever, not the first entry of each machine.
  SlotStore store(db);
  // Has to be read before markPlayed(), which fills in first_played_ms and would make playedAny()
  // true for this very entry.
  const bool firstEver = !store.playedAny(context.userId());
  // markPlayed() stands on the left because it must run at every entry to refresh last_played_ms.
  // With the operands swapped, && would skip it for a player who has played before.
  if (store.markPlayed(context.userId(), *tier, context.nowMs()) && firstEver) {
    Feed(db, context.nowMs()).firstPlay(context.userId(), tier->slotsId, context.signedInPlayers());
  }
  AccountStore(db).setCurrentSlots(context.userId(), tier->slotsId);
  transaction.commit();
  return successAnswer();
}

std::optional<net::TypedObject> MachineCommands::stopGame(CommandContext& context,
                                                          const net::TypedObject&) {
  Database& db = context.database();
  Transaction transaction(db);
  settleAbandoned(context);
  AccountStore(db).setCurrentSlots(context.userId(), std::nullopt);
  transaction.commit();
  return successAnswer();
}

}  // namespace quintara::server
