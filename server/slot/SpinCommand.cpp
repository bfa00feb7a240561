/*
 * Plays one spin from request to answer. Inside a single transaction it charges the bet or uses up
 * a free spin, settles older bonus games, draws and evaluates the grid, pays wins, and stores
 * settings, awards and feed entries. Announcements to players follow only after the commit. The
 * answer carries the grid with its result and the player's updated settings.
 */
#include "server/slot/SpinCommand.h"

#include "server/core/CommandContext.h"
#include "server/slot/BonusGameStore.h"
#include "server/slot/BonusGames.h"
#include "server/slot/Jackpot.h"
#include "server/slot/JackpotBroadcaster.h"
#include "server/slot/PayTable.h"
#include "server/slot/SlotAnswers.h"
#include "server/slot/SlotStore.h"
#include "server/slot/SpinEvaluator.h"
#include "server/slot/SpinRequest.h"
#include "server/social/Feed.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Ledger.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {

// The symbol of the first five-of-a-kind paying line, or -1.
int fiveOfAKindSymbol(const SpinOutcome& outcome) {
  // Five wilds do not match, since isWildSubstitute() excludes the wild itself; the jackpot has
  // its own feed entry.
  for (int i = 0; i < outcome.winCount; ++i) {
    const LineWin& win = outcome.wins[i];
    if (win.count == kReelCount && PayTable::isWildSubstitute(win.symbol))
      return win.symbol;
  }
  return -1;
}

}  // namespace

std::optional<net::TypedObject> SpinCommand::operator()(CommandContext& context,
                                                        const net::TypedObject& params) const {
  std::string error;
  std::optional<SpinRequest> request = SpinRequest::parse(params, error);
  if (!request)
    return refusal(error);
  const SlotTier& tier = *request->tier;
  const std::int64_t userId = context.userId();
  const std::int64_t now = context.nowMs();
  Database& db = context.database();

  Transaction transaction(db);
  SlotStore slots(db);
  Ledger ledger(db);
  UserSlots user = slots.userSlots(userId, tier);

  // A free spin plays the bet and lines it was won with; a paid one plays (and keeps) the
  // request's.
  const bool freeSpin = user.freeSpins > 0;
  std::uint32_t lineMask = request->lineMask;
  if (freeSpin) {
    std::string ignored;
    // If the stored lines cannot be turned into a mask, the spin uses the request's lines instead
    // of failing; the error text is not needed.
    lineMask = lineMaskOf(user.lines, ignored).value_or(request->lineMask);
    // The spin is used up here, while those it wins are added after the evaluation: with 1 left
    // and 8 won, the player ends with 8.
    --user.freeSpins;
  } else {
    user.bet = request->bet;
    user.lines = std::move(request->lines);
  }
  // An option missing from the request leaves the stored one as it was, on free and paid spins
  // alike.
  if (request->autoOption)
    user.autoOption = *request->autoOption;
  if (request->autoValue)
    user.autoValue = *request->autoValue;
  // Widened to 64 bits before it is multiplied. A bet of 10 on 20 lines costs 200 chips.
  const std::int64_t bet = user.bet;
  const int lineCount = static_cast<int>(user.lines.size());
  const std::int64_t cost = freeSpin ? 0 : bet * lineCount;

  const std::string reference = "slots:" + std::to_string(tier.slotsId);
  // The balance as each movement leaves it; read by the bet itself (a free spin needs none).
  std::int64_t chips = 0;
  if (cost > 0) {
    // The charge comes before any other write, so a player who cannot pay is refused with nothing
    // else done and no commit.
    try {
      chips = ledger.move(userId, -cost, ledger_reason::kSpinBet, reference, now);
    } catch (const InsufficientChips& e) {
      return refusal("Not enough chips: this spin costs " + std::to_string(cost) +
                     " and you have " + std::to_string(e.balance()));
    }
  }
  // Games left from an earlier spin are over: the player has moved on.
  const std::int64_t settled = BonusGames(db, userId, now).settleAbandoned(context.random());

  const SlotGrid grid = tier.reels.spin(context.random());
  const SpinOutcome outcome = SpinEvaluator::evaluate(grid, lineMask);

  // A spin feeds this server's shard of the pool alone; a win takes every shard.
  const std::int64_t contribution = Jackpot::contributionUnits(tier.jackpot, cost);
  std::int64_t jackpotWin = 0;
  // On a win the spin's own contribution goes straight into the prize; feeding it to a shard as
  // well would count it twice.
  if (outcome.jackpot) {
    jackpotWin = Jackpot::chips(slots.takeJackpotUnits(tier) + contribution);
  } else if (contribution > 0) {
    slots.addJackpotUnits(tier, contribution, now);
  }
  const bool poolChanged = cost > 0 || outcome.jackpot;

  // Line pays are multiples of the bet per line, not of the total cost: a multiple of 22 at a bet
  // of 10 wins 220 chips.
  const std::int64_t lineWin = outcome.lineMultiple * bet;
  const std::int64_t winChips = lineWin + jackpotWin;
  // Line wins and the jackpot are separate movements, so the ledger records each under its own
  // reason.
  if (lineWin > 0)
    chips = ledger.move(userId, lineWin, ledger_reason::kSpinWin, reference, now);
  if (jackpotWin > 0)
    chips = ledger.move(userId, jackpotWin, ledger_reason::kJackpot, reference, now);
  const std::int64_t chipsAfter = chips;

  user.freeSpins += outcome.freeSpins;
  slots.saveUserSlots(userId, tier, user, now);
  BonusGameStore bonusGames(db);
  // Each award keeps the bet and line count this spin was played with; after a free spin these are
  // the stored ones, not the request's.
  for (int i = 0; i < outcome.awardCount; ++i) {
    bonusGames.award(userId, tier.slotsId, outcome.awards[i], bet, lineCount, now);
  }

  AccountStore accounts(db);
  Feed feed(db, now);
  if (winChips > 0)
    accounts.recordWin(userId, winChips);
  if (outcome.jackpot) {
    accounts.countJackpot(userId);
    feed.jackpotWon(userId, tier.slotsId, jackpotWin);
  }
  if (const int symbol = fiveOfAKindSymbol(outcome); symbol >= 0) {
    feed.fiveInARow(userId, tier.slotsId, symbol);
  }
  // Free spins are left out because they do not read a balance: chips would still be 0 after a
  // losing one and look like an empty account.
  if (cost > 0 && chipsAfter < SlotTiers::all().front().betSteps.front()) {
    feed.outOfMoney(userId);
  }
  transaction.commit();

  if (cost > 0 || winChips > 0 || settled > 0 || outcome.jackpot) {
    context.userVariableChanged(userId, "gameInfo");
  }
  if (poolChanged && outcome.jackpot) {
    // The pool has just restarted from its seed, so that amount is sent without summing the shards
    // again, and the win lifts the rate limit.
    jackpots_.changed(context, tier, tier.jackpot.seedChips, true);
  } else if (poolChanged && jackpots_.mayPush(context, tier, false)) {
    // Summing every server's shard inside the transaction would race all their spins.
    JackpotBroadcaster& jackpots = jackpots_;
    // The work may outlast this call, so it captures only the broadcaster and the static tier and
    // takes its context as an argument. changed() applies the interval and the same-amount check
    // once more, now with the pool as it stands after the commit.
    context.afterCommit([&jackpots, &tier](CommandContext& after) {
      const std::int64_t pool = SlotStore(after.database()).jackpotUnits(tier);
      jackpots.changed(after, tier, Jackpot::chips(pool), false);
    });
  }

  net::TypedObject answer = successAnswer();
  answer.putObject("spinResult", SlotAnswers::spinResult(grid, outcome, winChips));
  answer.putObject("userSlots", SlotAnswers::userSlots(user));
  return answer;
}

}  // namespace quintara::server
