/*
 * Handles the two bonus game commands: each checks its parameters, runs BonusGames inside one
 * Transaction and commits only on success. A refusal returns before the commit. The rules of play
 * and payment stay in BonusGames; these methods turn its results into answers.
 */
#include "server/slot/BonusGameCommands.h"

#include "server/core/CommandContext.h"
#include "server/slot/BonusGames.h"
#include "server/slot/SpinRequest.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

std::optional<net::TypedObject> BonusGameCommands::startBonusGame(CommandContext& context,
                                                                  const net::TypedObject& params) {
  std::string error;
  const SlotTier* tier = findRequestedTier(params, error);
  if (tier == nullptr)
    return refusal(error);
  Transaction transaction(context.database());
  const std::optional<BonusGames::Started> started =
      BonusGames(context.database(), context.userId(), context.nowMs())
          .start(*tier, context.random());
  if (!started)
    return refusal("No bonus game is waiting on this machine");
  transaction.commit();
  net::TypedObject answer = successAnswer();
  // The mob game has no picks, so its answer is the plain success one.
  if (started->kind == BonusGameKind::Gift)
    answer.putIntArray("pickedGifts", started->pickedGifts);
  return answer;
}

std::optional<net::TypedObject> BonusGameCommands::finishBonusGame(CommandContext& context,
                                                                   const net::TypedObject& params) {
  const std::string* gameId = params.getString("gameId");
  // Stays empty when gameId is missing or matches neither name, so both cases get the same
  // refusal.
  std::optional<BonusGameKind> kind;
  if (gameId != nullptr && *gameId == bonusGameId(BonusGameKind::Gift))
    kind = BonusGameKind::Gift;
  if (gameId != nullptr && *gameId == bonusGameId(BonusGameKind::Mob))
    kind = BonusGameKind::Mob;
  if (!kind)
    return refusal("Unknown bonus game: gameId must be \"pg\" or \"qa\"");

  Transaction transaction(context.database());
  // winChips is handed on even if absent: the gift game ignores it, and the mob game refuses
  // without it.
  const BonusGames::Finished finished =
      BonusGames(context.database(), context.userId(), context.nowMs())
          .finish(*kind, params.getLong("winChips"));
  if (!finished.ok)
    return refusal(finished.error);
  transaction.commit();
  // Announced after the commit, and only when chips were credited.
  if (finished.won > 0)
    context.userVariableChanged(context.userId(), "gameInfo");
  return successAnswer();
}

}  // namespace quintara::server
