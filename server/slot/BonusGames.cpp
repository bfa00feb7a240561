/*
 * Moves a player's bonus games from waiting to started to finished and credits what they win.
 * start and finish each handle the oldest fitting row, while settleAbandoned closes all that are
 * left; both ways of ending go through pay, which marks the row before moving chips. A game's bet
 * and multiplier come from its stored row, not from the caller.
 */
#include "server/slot/BonusGames.h"

#include "server/slot/GiftPicks.h"
#include "server/slot/MobScoring.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Ledger.h"

namespace quintara::server {

std::optional<BonusGames::Started> BonusGames::start(const SlotTier& tier,
                                                     std::mt19937_64& random) {
  const std::optional<BonusGameRecord> game = store_.nextToStart(userId_, tier.slotsId);
  if (!game)
    return std::nullopt;
  Started started;
  started.kind = game->kind;
  if (game->kind == BonusGameKind::Gift)
    started.pickedGifts = GiftPicks::generate(random);
  // The picks are stored at the start, so finish pays from the same list the player was given.
  store_.markStarted(game->id, started.pickedGifts, nowMs_);
  return started;
}

BonusGames::Finished BonusGames::finish(BonusGameKind kind, std::optional<std::int64_t> reported) {
  Finished result;
  const std::optional<BonusGameRecord> game = store_.startedToFinish(userId_, kind);
  if (!game) {
    result.error = "No started bonus game \"" + std::string(bonusGameId(kind)) + "\" to finish";
    return result;
  }
  std::int64_t chips = 0;
  if (kind == BonusGameKind::Gift) {
    chips = GiftPicks::creditedWin(game->pickedGifts, game->bet, game->times);
  } else {
    // Only the mob game depends on the reported amount, so it must pass each check below. A
    // refusal changes nothing, and the game stays started and can be reported again.
    if (!reported) {
      result.error = "winChips is missing";
      return result;
    }
    if (*reported < 0) {
      result.error = "winChips must not be negative";
      return result;
    }
    if (*reported > MobScoring::maxBaseAmount(game->bet)) {
      result.error = "winChips " + std::to_string(*reported) +
                     " is more than 30 seconds of the mob game can score at a bet of " +
                     std::to_string(game->bet);
      return result;
    }
    if (!MobScoring::isReachable(*reported, game->bet)) {
      result.error = "winChips " + std::to_string(*reported) +
                     " cannot be scored in the mob game at a bet of " + std::to_string(game->bet);
      return result;
    }
    // The report is the base amount; the award's multiplier is handed over separately here.
    chips = MobScoring::creditedWin(*reported, game->bet, game->times);
  }
  result.won = pay(*game, chips);
  result.ok = true;
  return result;
}

std::int64_t BonusGames::settleAbandoned(std::mt19937_64& random) {
  std::int64_t credited = 0;
  // unfinished returns a finished list, so updating rows inside the loop does not disturb the
  // iteration.
  for (BonusGameRecord& game : store_.unfinished(userId_)) {
    std::int64_t chips = 0;
    if (game.kind == BonusGameKind::Gift) {
      if (!game.started) {
        // The drawn picks go into the local record as well as the row, because creditedWin below
        // reads the record.
        game.pickedGifts = GiftPicks::generate(random);
        store_.markStarted(game.id, game.pickedGifts, nowMs_);
      }
      chips = GiftPicks::creditedWin(game.pickedGifts, game.bet, game.times);
    }
    // A mob game arrives here with 0 chips: its row is closed, but nothing reaches the ledger.
    credited += pay(game, chips);
  }
  return credited;
}

std::int64_t BonusGames::pay(const BonusGameRecord& game, std::int64_t chips) {
  // Marking first guards against double payment: if the row was already finished, no chips move
  // and the result is 0.
  if (!store_.markFinished(game.id, chips, nowMs_))
    return 0;
  if (chips > 0) {
    const std::string_view reason =
        game.kind == BonusGameKind::Gift ? ledger_reason::kGiftGame : ledger_reason::kMobGame;
    Ledger(db_).move(userId_, chips, reason, "bonus:" + std::to_string(game.id), nowMs_);
    AccountStore(db_).recordWin(userId_, chips);
  }
  return chips;
}

}  // namespace quintara::server
