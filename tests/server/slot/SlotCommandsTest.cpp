/*
 * Runs the slot commands against a test context with its own database, clock and random generator,
 * without a network. A test usually searches for a random state that gives the outcome it needs,
 * hands that state to the context, calls the command by name and then compares the answer with the
 * chips, ledger rows, change marks and pushes left behind. Bonus games follow a fixed order: a
 * spin awards them, startBonusGame opens one and finishBonusGame pays it, while stopGame settles
 * what was left unplayed. Later calls in a test build on the state of earlier ones.
 */
#include "server/slot/SlotCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SlotTestContext.h"
#include "server/slot/GiftPicks.h"
#include "server/slot/IntListText.h"
#include "server/slot/Jackpot.h"
#include "server/slot/MobScoring.h"
#include "server/slot/SlotStore.h"
#include "server/slot/SlotTier.h"
#include "server/slot/SpinEvaluator.h"

namespace quintara::server {
namespace {

using testing::SlotTestContext;

// All 20 lines, numbered 0 to 19. With these a spin costs 20 times its bet, so bet 10 costs 200.
net::IntArray allLines() {
  net::IntArray lines;
  for (int line = 0; line < 20; ++line)
    lines.push_back(line);
  return lines;
}

std::uint32_t maskOf(const net::IntArray& lines) {
  std::uint32_t mask = 0;
  for (int line : lines)
    mask |= 1u << line;
  return mask;
}

// The bet is per line, so the stake is the bet times the number of lines. Nothing is checked here,
// which lets the refusal tests send bad values through the same helper.
net::TypedObject spinParams(int slotsId, int bet, const net::IntArray& lines) {
  net::TypedObject params;
  params.putInt("slotsId", slotsId);
  params.putIntArray("lines", lines);
  params.putInt("bet", bet);
  params.putString("autoOption", "");
  params.putInt("autoValue", 0);
  return params;
}

net::TypedObject slotsIdParams(int slotsId) {
  net::TypedObject params;
  params.putInt("slotsId", slotsId);
  return params;
}

// winChips has to travel as a long: the command treats an int under that key as missing.
net::TypedObject finishParams(const std::string& gameId, std::int64_t winChips) {
  net::TypedObject params;
  params.putString("gameId", gameId);
  params.putLong("winChips", winChips);
  return params;
}

// GoogleTest builds a new fixture for each test, so balances, pools and recorded pushes do not
// carry over from one test to the next.
class SlotCommandsTest : public ::testing::Test {
 protected:
  SlotCommandsTest() { registerSlotCommands(registry_); }

  // Looks the handler up by name and runs it directly. The checks are EXPECT because ASSERT needs
  // a void function; a command without an answer yields an empty object, on which the caller's
  // field checks then fail.
  net::TypedObject call(std::string_view command, const net::TypedObject& params) {
    const CommandHandler* handler = registry_.find(command);
    EXPECT_NE(handler, nullptr) << command;
    std::optional<net::TypedObject> answer = (*handler)(context_, params);
    EXPECT_TRUE(answer) << command << " has an answer";
    return answer.value_or(net::TypedObject{});
  }

  // Makes the next spin on the tier, over those lines, show an outcome that `want` accepts.
  void arrangeSpin(int slotsId, const net::IntArray& lines,
                   const std::function<bool(const SpinOutcome&)>& want) {
    const SlotTier& tier = *SlotTiers::find(slotsId);
    for (int attempt = 0; attempt < 5'000'000; ++attempt) {
      // Keeps the state from before the draw. Given to the context, it makes the command draw the
      // same reels again, provided the command spins this tier first and evaluates the same lines.
      // search_ itself has moved on, so the next search starts with fresh spins.
      const std::mt19937_64 before = search_;
      if (want(SpinEvaluator::evaluate(tier.reels.spin(search_), maskOf(lines)))) {
        context_.setRandom(before);
        return;
      }
    }
    // Ends only this helper; the calling test is marked as failed but runs on with whatever random
    // state the context had.
    FAIL() << "no such spin found";
  }

  // Binds the player's id as ?1 and reads the first column of the first row. No row gives -1,
  // which cannot be mistaken for a count of 0.
  std::int64_t count(std::string_view sql) {
    auto q = context_.database().query(sql, context_.userId());
    return q.next() ? q.int64(0) : -1;
  }
  std::int64_t ledgerRows() { return count("SELECT COUNT(*) FROM ledger WHERE user_id = ?1"); }
  // Looks through the changes recorded since the last clearRecords, so a test that wants to pin
  // the mark on one command has to clear first.
  bool gameInfoMarked() const {
    for (const auto& [user, name] : context_.changed()) {
      if (user == context_.userId() && name == "gameInfo")
        return true;
    }
    return false;
  }

  SlotTestContext context_;
  CommandRegistry registry_;
  // Separate from the context's generator and seeded with a constant, so that searching does not
  // disturb the context and each run tries the same spins.
  std::mt19937_64 search_{2024};
};

TEST_F(SlotCommandsTest, SpinTakesTheCostPaysTheWinAndAnswersWithTheWireTypes) {
  const net::IntArray lines{0, 1, 2, 7};
  // Wants a plain line win, so winChips must be positive while the jackpot flag and the free spins
  // can be checked against exact values.
  arrangeSpin(1, lines, [](const SpinOutcome& o) {
    return o.lineMultiple > 0 && !o.jackpot && o.freeSpins == 0 && o.awardCount == 0;
  });
  const net::TypedObject answer = call("spin", spinParams(1, 10, lines));

  EXPECT_EQ(answer.getBool("success"), true);
  const net::TypedObject* result = answer.getObject("spinResult");
  ASSERT_NE(result, nullptr);
  const net::IntArrays* slots = result->getIntArrays("slots");
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(slots->size(), 5u);
  for (const auto& column : *slots)
    EXPECT_EQ(column.size(), 3u);
  const net::ObjectArray* payLines = result->getObjectArray("payLines");
  ASSERT_NE(payLines, nullptr);
  ASSERT_FALSE(payLines->empty());
  for (const net::TypedObject& payLine : *payLines) {
    const std::optional<std::int32_t> line = payLine.getInt("line");
    ASSERT_TRUE(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), *line), lines.end()) << *line;
    // Cells are numbered so that the remainder by 5 is the reel: cells 0, 5 and 10 are all on reel
    // 0. A win needs at least three matched cells.
    const net::IntArray* matched = payLine.getIntArray("matched");
    ASSERT_NE(matched, nullptr);
    EXPECT_GE(matched->size(), 3u);
    // The first matched cell is on reel 0 of that line, and shows the cell's symbol.
    EXPECT_EQ(matched->front() % 5, 0);
  }
  const std::optional<std::int64_t> winChips = result->getLong("winChips");
  ASSERT_TRUE(winChips);
  EXPECT_GT(*winChips, 0);
  EXPECT_EQ(result->getBool("isWinJackpot"), false);
  EXPECT_EQ(result->getInt("freeSpins"), 0);
  ASSERT_NE(result->getObjectArray("bonusGames"), nullptr);

  const net::TypedObject* userSlots = answer.getObject("userSlots");
  ASSERT_NE(userSlots, nullptr);
  EXPECT_EQ(userSlots->getInt("bet"), 10);
  EXPECT_EQ(*userSlots->getIntArray("lines"), lines);
  EXPECT_EQ(userSlots->getString("autoOption") != nullptr, true);
  EXPECT_EQ(userSlots->getInt("autoValue"), 0);
  EXPECT_EQ(userSlots->getInt("freeSpins"), 0);

  // Four lines at bet 10 cost 40. The stake has a ledger row of its own instead of being netted
  // against the win, so a win of 100 would still leave a row of -40.
  EXPECT_EQ(context_.chips(), SlotTestContext::kStartingChips - 40 + *winChips);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledger WHERE user_id = ?1 AND reason = 'spin.bet' "
                  "AND delta = -40"),
            1);
  EXPECT_TRUE(Ledger(context_.database()).audit().empty());
  EXPECT_TRUE(gameInfoMarked());
}

TEST_F(SlotCommandsTest, RefusedSpinsChangeNothing) {
  struct Case {
    const char* name;
    net::TypedObject params;
    std::int64_t chips;
    std::string error;
  };
  // The texts are compared in full because they name the offending value. Bet 10 is fine on
  // machine 1 but no step of machine 2, and 20 lines at bet 100 cost 2000, one chip more than the
  // 1999 at hand.
  const Case cases[] = {
      {"badTier", spinParams(4, 10, {0}), 100000, "Unknown machine 4: slotsId must be 1, 2 or 3"},
      {"badBet", spinParams(2, 10, {0}), 100000, "Bet 10 is not a bet step of the Noble machine"},
      {"noLines", spinParams(1, 10, {}), 100000, "Choose at least one pay line"},
      {"repeatedLine", spinParams(1, 10, {3, 3}), 100000, "Pay line 3 is chosen twice"},
      {"lineOutside", spinParams(1, 10, {20}), 100000,
       "Pay line 20 does not exist: lines are 0 to 19"},
      {"tooFewChips", spinParams(1, 100, allLines()), 1999,
       "Not enough chips: this spin costs 2000 and you have 1999"},
  };
  for (const Case& c : cases) {
    context_.setChips(c.chips);
    context_.clearRecords();
    // Counted after setChips, so that only rows added by the spin itself can make the difference.
    const std::int64_t rows = ledgerRows();
    const net::TypedObject answer = call("spin", c.params);
    EXPECT_EQ(answer.getBool("success"), false) << c.name;
    ASSERT_NE(answer.getString("errorMessage"), nullptr) << c.name;
    EXPECT_EQ(*answer.getString("errorMessage"), c.error) << c.name;
    EXPECT_EQ(context_.chips(), c.chips) << c.name;
    EXPECT_EQ(ledgerRows(), rows) << c.name;
    EXPECT_TRUE(context_.changed().empty()) << c.name;
    EXPECT_TRUE(context_.pushes().empty()) << c.name;
    // No settings row either: a spin has to pass its checks before the bet and lines are stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM user_slots WHERE user_id = ?1"), 0) << c.name;
  }
  // A balance exactly equal to the cost is enough.
  context_.setChips(2000);
  EXPECT_EQ(call("spin", spinParams(1, 100, allLines())).getBool("success"), true);
}

TEST_F(SlotCommandsTest, FreeSpinsCostNothingAndPlayTheBetAndLinesTheyCarry) {
  const net::IntArray lines{0, 1, 2, 3, 4};
  // Needs free spins without bonus games or a jackpot, so that the free spins are the only thing
  // carried over to the next spin.
  arrangeSpin(1, lines, [](const SpinOutcome& o) {
    return o.freeSpins > 0 && o.awardCount == 0 && !o.jackpot;
  });
  const net::TypedObject awarded = call("spin", spinParams(1, 20, lines));
  const std::int32_t freeSpins = *awarded.getObject("spinResult")->getInt("freeSpins");
  ASSERT_GT(freeSpins, 0);
  EXPECT_EQ(awarded.getObject("userSlots")->getInt("freeSpins"), freeSpins);

  // The next request asks for another bet and other lines: the free spin ignores them.
  const net::IntArray otherLines{9};
  // Searches over the first spin's lines, not otherLines, because the free spin is evaluated on
  // the lines it carries. The outcome wins nothing and adds no free spins, so the balance must
  // stay put and the counter must drop by exactly one.
  arrangeSpin(1, lines, [](const SpinOutcome& o) {
    return o.freeSpins == 0 && o.awardCount == 0 && !o.jackpot && o.lineMultiple == 0;
  });
  const std::int64_t before = context_.chips();
  const net::TypedObject free = call("spin", spinParams(1, 4, otherLines));
  ASSERT_EQ(free.getBool("success"), true);
  EXPECT_EQ(context_.chips(), before) << "a losing free spin costs nothing";
  const net::TypedObject* userSlots = free.getObject("userSlots");
  EXPECT_EQ(userSlots->getInt("freeSpins"), freeSpins - 1);
  EXPECT_EQ(userSlots->getInt("bet"), 20);
  EXPECT_EQ(*userSlots->getIntArray("lines"), lines);
  // Still the single stake of the awarding spin; the free one books none.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledger WHERE user_id = ?1 AND reason = 'spin.bet'"), 1);

  // getSlotsInfo reports the free spins left.
  const net::TypedObject info = call("getSlotsInfo", slotsIdParams(1));
  EXPECT_EQ(info.getObject("userSlots")->getInt("freeSpins"), freeSpins - 1);
}

TEST_F(SlotCommandsTest, GiftGameCreditsWhatItsPicksShowOnce) {
  const net::IntArray lines = allLines();
  arrangeSpin(1, lines, [](const SpinOutcome& o) {
    return o.awardCount == 1 && o.awards[0].kind == BonusGameKind::Gift && !o.jackpot;
  });
  const net::TypedObject spin = call("spin", spinParams(1, 10, lines));
  const net::ObjectArray& awards = *spin.getObject("spinResult")->getObjectArray("bonusGames");
  ASSERT_EQ(awards.size(), 1u);
  EXPECT_EQ(*awards[0].getString("gameId"), "pg");
  // The multiplier is set when the game is awarded and is needed later to work out the payout.
  const int times = *awards[0].getInt("times");
  EXPECT_GE(times, 1);
  const std::int64_t afterSpin = context_.chips();

  const net::TypedObject started = call("startBonusGame", slotsIdParams(1));
  EXPECT_EQ(started.getBool("success"), true);
  // Points into started, which has to stay alive until the payout is worked out below.
  const net::IntArray* picks = started.getIntArray("pickedGifts");
  ASSERT_NE(picks, nullptr);
  EXPECT_EQ(context_.chips(), afterSpin) << "bonus winnings wait for the finish";

  // Drops the marks left by the spin, so the gameInfo mark checked below can only come from the
  // finish.
  context_.clearRecords();
  // Reports 0 chips and is paid all the same: for "pg" the amount comes from the picks the server
  // handed out. Ten plain chips at bet 10 and multiplier 1 would give 10 x 40 = 400.
  EXPECT_EQ(call("finishBonusGame", finishParams("pg", 0)).getBool("success"), true);
  const std::int64_t shown = GiftPicks::creditedWin(*picks, 10, times);
  EXPECT_GT(shown, 0);
  EXPECT_EQ(context_.chips(), afterSpin + shown);
  EXPECT_TRUE(gameInfoMarked());

  // The game was used up by the first finish, so neither finishing nor starting it again can pay a
  // second time.
  const net::TypedObject again = call("finishBonusGame", finishParams("pg", 0));
  EXPECT_EQ(again.getBool("success"), false);
  EXPECT_EQ(*again.getString("errorMessage"), "No started bonus game \"pg\" to finish");
  EXPECT_EQ(context_.chips(), afterSpin + shown);
  EXPECT_EQ(call("startBonusGame", slotsIdParams(1)).getBool("success"), false);
  EXPECT_TRUE(Ledger(context_.database()).audit().empty());
}

TEST_F(SlotCommandsTest, MobGameIsCheckedMultipliedAndPaidOnce) {
  const net::IntArray lines = allLines();
  arrangeSpin(1, lines, [](const SpinOutcome& o) {
    return o.awardCount == 1 && o.awards[0].kind == BonusGameKind::Mob && !o.jackpot;
  });
  const net::TypedObject spin = call("spin", spinParams(1, 10, lines));
  const int times =
      *spin.getObject("spinResult")->getObjectArray("bonusGames")->front().getInt("times");

  // 50 is an amount the game can score at bet 10, so the refusal is down to the missing start.
  EXPECT_EQ(call("finishBonusGame", finishParams("qa", 50)).getBool("success"), false)
      << "not started yet";
  const net::TypedObject started = call("startBonusGame", slotsIdParams(1));
  EXPECT_EQ(started.getBool("success"), true);
  // No picks are sent for this game; its result is reported by the client, which is why the amount
  // is checked at the finish.
  EXPECT_FALSE(started.contains("pickedGifts"));

  const std::int64_t before = context_.chips();
  struct Refusal {
    std::int64_t winChips;
    std::string error;
  };
  // The highest amount accepted at bet 10, before the multiplier. Adding 10, the worth of one
  // special mob, keeps the sum a possible combination, so only the limit can refuse it. 7 fails
  // the other way: it is small enough, but 5s and 10s cannot make it.
  const std::int64_t most = MobScoring::maxBaseAmount(10);
  for (const Refusal& r :
       {Refusal{-5, "winChips must not be negative"},
        Refusal{7, "winChips 7 cannot be scored in the mob game at a bet of 10"},
        Refusal{most + 10, "winChips " + std::to_string(most + 10) +
                               " is more than 30 seconds of the mob game can score at a bet of 10"},
        Refusal{1'000'000'000'000'000'000,
                "winChips 1000000000000000000 is more than 30 seconds of the mob game can score "
                "at a bet of 10"}}) {
    const net::TypedObject answer = call("finishBonusGame", finishParams("qa", r.winChips));
    EXPECT_EQ(answer.getBool("success"), false);
    EXPECT_EQ(*answer.getString("errorMessage"), r.error);
    // A refused report pays nothing and also leaves the game open, as the accepted finish further
    // down relies on it.
    EXPECT_EQ(context_.chips(), before);
  }
  net::TypedObject asInt;
  asInt.putString("gameId", "qa");
  asInt.putInt("winChips", 50);
  EXPECT_EQ(*call("finishBonusGame", asInt).getString("errorMessage"), "winChips is missing");

  // The best game 30 seconds allow is paid in full, multiplied, and only once.
  EXPECT_EQ(call("finishBonusGame", finishParams("qa", most)).getBool("success"), true);
  EXPECT_EQ(context_.chips(), before + most * times);
  EXPECT_EQ(call("finishBonusGame", finishParams("qa", 50)).getBool("success"), false);
  EXPECT_EQ(context_.chips(), before + most * times);
}

TEST_F(SlotCommandsTest, UnknownGameIdAndNothingToStartAreRefused) {
  // No game has been awarded here, yet the error is about the id: an unknown gameId is reported
  // ahead of a missing game.
  const net::TypedObject finish = call("finishBonusGame", finishParams("xx", 0));
  EXPECT_EQ(*finish.getString("errorMessage"),
            "Unknown bonus game: gameId must be \"pg\" or \"qa\"");
  const net::TypedObject start = call("startBonusGame", slotsIdParams(2));
  EXPECT_EQ(*start.getString("errorMessage"), "No bonus game is waiting on this machine");
}

TEST_F(SlotCommandsTest, LeavingTheMachineSettlesGamesLeftUnplayed) {
  const net::IntArray lines = allLines();
  arrangeSpin(1, lines, [](const SpinOutcome& o) {
    return o.awardCount == 2 && !o.jackpot;  // a mob game and a gift game
  });
  call("spin", spinParams(1, 10, lines));
  // Read after the spin, so its stake and line wins are already in and the difference below is the
  // settlement alone.
  const std::int64_t before = context_.chips();
  EXPECT_EQ(call("stopGame", {}).getBool("success"), true);

  // The gift game is paid from picks drawn for it; the mob game ends without a win.
  auto q = context_.database().query(
      "SELECT game_id, times, picked_gifts, win_chips FROM bonus_games WHERE user_id = ?1 "
      "AND finished_ms IS NOT NULL ORDER BY id",
      context_.userId());
  // Rows come in the order of their ids, the mob game ahead of the gift game. Neither was started,
  // yet both must carry a finish time.
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text(0), "qa");
  EXPECT_EQ(q.int64(3), 0);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text(0), "pg");
  // The picks are stored with the game, so the payout can be worked out again from the row: its
  // picks, its multiplier and the spin's bet of 10.
  const auto picks = IntListText::parse(q.text(2));
  ASSERT_TRUE(picks);
  const std::int64_t paid = GiftPicks::creditedWin(*picks, 10, q.int32(1));
  EXPECT_EQ(q.int64(3), paid);
  EXPECT_EQ(context_.chips(), before + paid);
  EXPECT_TRUE(gameInfoMarked());
}

TEST_F(SlotCommandsTest, JackpotIsPaidWithTheSpinResetToItsSeedAndPushed) {
  const SlotTier& tier = *SlotTiers::find(1);
  // The pool is kept in units of 1/10,000 chip. The stake of 40 adds 4,000 units to the 5,678 set
  // here, which makes 9,678 and does not complete another chip, so the win is the seed plus 1,234
  // chips.
  const std::int64_t pool = Jackpot::seedUnits(tier.jackpot) + 1234 * Jackpot::kUnitsPerChip + 5678;
  SlotStore(context_.database()).saveJackpotUnits(tier, pool, context_.nowMs());
  const net::IntArray lines = allLines();
  arrangeSpin(1, lines, [](const SpinOutcome& o) { return o.jackpot && o.awardCount == 0; });
  // Evaluates the coming spin on a copy of the context's generator, because drawing from the
  // original would leave the command with different reels.
  const SpinOutcome expected = [&] {
    std::mt19937_64 copy = context_.random();
    return SpinEvaluator::evaluate(tier.reels.spin(copy), maskOf(lines));
  }();

  const net::TypedObject answer = call("spin", spinParams(1, 2, lines));
  const net::TypedObject& result = *answer.getObject("spinResult");
  EXPECT_EQ(result.getBool("isWinJackpot"), true);
  // 40 chips staked add 0.4 chip to the pool before it is won.
  const std::int64_t jackpot = Jackpot::chips(pool + 40 * tier.jackpot.contributionBasisPoints);
  // Line wins and jackpot arrive as one sum; the line part is the multiple times the bet of 2.
  EXPECT_EQ(result.getLong("winChips"), expected.lineMultiple * 2 + jackpot);
  EXPECT_EQ(context_.chips(), SlotTestContext::kStartingChips - 40 + *result.getLong("winChips"));
  // The pool restarts at exactly the seed, so the unpaid fraction of a chip is not carried over.
  EXPECT_EQ(SlotStore(context_.database()).jackpotUnits(tier), Jackpot::seedUnits(tier.jackpot));

  ASSERT_EQ(context_.pushes().size(), 1u);
  EXPECT_EQ(context_.pushes()[0].first, "updateSlotsInfo");
  const net::TypedObject* info = context_.pushes()[0].second.getObject("slotsInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getInt("slotsId"), 1);
  EXPECT_EQ(info->getLong("jackpot"), tier.jackpot.seedChips);
  EXPECT_EQ(count("SELECT jackpots FROM accounts WHERE id = ?1"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM messages WHERE user_id = ?1 AND code = 'WJ'"), 1);
}

TEST_F(SlotCommandsTest, PaidSpinsFeedTheJackpotAndPushesAreRateLimited) {
  const SlotTier& tier = *SlotTiers::find(1);
  const std::int64_t seed = Jackpot::seedUnits(tier.jackpot);
  arrangeSpin(1, {0}, [](const SpinOutcome& o) { return !o.jackpot && o.awardCount == 0; });
  call("spin", spinParams(1, 2, {0}));
  // A stake of 2 chips at 100 basis points adds 200 units, or 0.02 chip.
  EXPECT_EQ(SlotStore(context_.database()).jackpotUnits(tier), seed + 2 * 100);
  EXPECT_EQ(context_.pushes().size(), 1u) << "the first change is pushed";

  // Fifty more spins of 2 chips within the second: the pool grows by a whole chip, unpushed.
  for (int i = 0; i < 50; ++i) {
    // Arranged anew for each spin, since an unplanned jackpot would reset the pool and spoil the
    // sum.
    arrangeSpin(1, {0}, [](const SpinOutcome& o) { return !o.jackpot && o.awardCount == 0; });
    call("spin", spinParams(1, 2, {0}));
  }
  // 51 stakes of 200 units make 10,200, just past the 10,000 of one chip.
  EXPECT_EQ(SlotStore(context_.database()).jackpotUnits(tier), seed + 51 * 200);
  EXPECT_EQ(context_.pushes().size(), 1u);

  // Moves the test clock on by a second, after which a change may be pushed again. The next stake
  // brings the growth to 10,400 units, so the pushed figure is the seed plus 1.
  context_.advance(1000);
  arrangeSpin(1, {0}, [](const SpinOutcome& o) { return !o.jackpot && o.awardCount == 0; });
  call("spin", spinParams(1, 2, {0}));
  ASSERT_EQ(context_.pushes().size(), 2u);
  EXPECT_EQ(context_.pushes()[1].second.getObject("slotsInfo")->getLong("jackpot"),
            tier.jackpot.seedChips + 1);
}

TEST_F(SlotCommandsTest, SlotsInfoShowsTheTierAndThePlayersSettingsWithoutSuccess) {
  const net::TypedObject answer = call("getSlotsInfo", slotsIdParams(3));
  // A good answer has no "success" field at all, while a refused one, as for machine 9 below,
  // carries it as false.
  EXPECT_FALSE(answer.contains("success"));
  const net::TypedObject* info = answer.getObject("slotsInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getInt("slotsId"), 3);
  EXPECT_EQ(info->getInt("lines"), 20);
  const SlotTier& royal = *SlotTiers::find(3);
  EXPECT_EQ(*info->getIntArray("betSteps"),
            net::IntArray(royal.betSteps.begin(), royal.betSteps.end()));
  EXPECT_EQ(info->getLong("jackpot"), royal.jackpot.seedChips);
  const net::TypedObject* userSlots = answer.getObject("userSlots");
  ASSERT_NE(userSlots, nullptr);
  // Before a first spin the player's settings fall back to the lowest listed bet step and all 20
  // lines.
  EXPECT_EQ(userSlots->getInt("bet"), royal.betSteps.front());
  EXPECT_EQ(*userSlots->getIntArray("lines"), allLines());
  EXPECT_NE(userSlots->getString("autoOption"), nullptr);
  EXPECT_EQ(userSlots->getInt("autoValue"), 0);
  EXPECT_EQ(userSlots->getInt("freeSpins"), 0);

  EXPECT_EQ(call("getSlotsInfo", slotsIdParams(9)).getBool("success"), false);
}

TEST_F(SlotCommandsTest, OnlyTheFirstPlayEverMakesAFeedEntry) {
  EXPECT_EQ(call("startGame", slotsIdParams(2)).getBool("success"), true);
  EXPECT_EQ(call("startGame", slotsIdParams(2)).getBool("success"), true);
  // One entry after two starts, and still one after a start on a different machine: the limit is
  // per player, not per machine.
  EXPECT_EQ(count("SELECT COUNT(*) FROM messages WHERE user_id = ?1 AND code = 'FP'"), 1);
  EXPECT_EQ(count("SELECT current_slots_id FROM accounts WHERE id = ?1"), 2);
  EXPECT_EQ(call("startGame", slotsIdParams(1)).getBool("success"), true);
  EXPECT_EQ(count("SELECT COUNT(*) FROM messages WHERE user_id = ?1 AND code = 'FP'"), 1);
  EXPECT_EQ(call("stopGame", {}).getBool("success"), true);
  // Tests for NULL inside the SQL, so the result does not depend on how count() would read an
  // empty column.
  EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE id = ?1 AND current_slots_id IS NULL"), 1);
  EXPECT_EQ(call("startGame", slotsIdParams(0)).getBool("success"), false);
  EXPECT_TRUE(context_.changed().empty()) << "no chips moved";
}

}  // namespace
}  // namespace quintara::server
