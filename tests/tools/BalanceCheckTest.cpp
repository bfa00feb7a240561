// The load bot's balance check: what a spin may do to the pushed balance, and what it may not.

#include "tools/load/BalanceCheck.h"

#include <gtest/gtest.h>

namespace quintara::tools {
namespace {

constexpr std::int64_t kStart = 1000;
constexpr std::int64_t kCost = 40;  // bet 2 on twenty lines

net::TypedObject userSlots(std::int32_t freeSpins) {
  return net::TypedObject().putInt("freeSpins", freeSpins);
}

// An answer in the nesting that spinAnswered reads. "bonusGames" is present even without an award,
// so these cases exercise an empty array, not a missing one.
net::TypedObject spinAnswer(std::int64_t winChips, bool awardsABonusGame, std::int32_t freeSpins) {
  net::ObjectArray awards;
  if (awardsABonusGame) {
    awards.push_back(net::TypedObject().putString("gameId", "pg").putInt("times", 1));
  }
  net::TypedObject result;
  result.putLong("winChips", winChips);
  result.putObjectArray("bonusGames", std::move(awards));
  return net::TypedObject()
      .putBool("success", true)
      .putObject("spinResult", std::move(result))
      .putObject("userSlots", userSlots(freeSpins));
}

// One row of the table: the state before the spin, what the server pushes and answers, and whether
// the check should accept it.
struct Case {
  const char* what;
  std::int32_t freeSpinsLeft;          // before the spin
  bool unplayedBonusGame;              // the spin before awarded one that was not played
  std::optional<std::int64_t> pushed;  // the balance pushed before the answer, if any
  std::int64_t winChips;
  bool addsUp;
};

// Every row starts from 1000 chips. A paid spin that wins 100 must end at 1000 - 40 + 100 = 1060,
// so 1061 is reported; with a free spin left and a win of 30, only 1030 passes.
TEST(BalanceCheck, ASpinMovesTheBalanceByItsCostAndWinOnly) {
  const Case cases[] = {
      {"a lost paid spin", 0, false, kStart - kCost, 0, true},
      {"a won paid spin", 0, false, kStart - kCost + 100, 100, true},
      {"a paid spin one chip off", 0, false, kStart - kCost + 101, 100, false},
      {"a paid spin that was not charged", 0, false, kStart + 100, 100, false},
      {"a won free spin costs nothing", 1, false, kStart + 30, 30, true},
      {"a lost free spin pushes nothing", 1, false, std::nullopt, 0, true},
      {"a free spin that was charged", 1, false, kStart - kCost + 30, 30, false},
      {"settling an unplayed gift game pays more", 0, true, kStart - kCost + 500, 0, true},
      {"more without a game to settle", 0, false, kStart - kCost + 500, 0, false},
      {"settling never pays less", 0, true, kStart - kCost - 1, 0, false},
  };
  for (const Case& c : cases) {
    BalanceCheck check;
    check.chipsPushed(kStart);
    check.slotsKnown(userSlots(0));
    if (c.unplayedBonusGame) {
      // The spin before won back its cost and a gift game.
      check.spinSent(kCost);
      // Winning 40 on a cost of 40 leaves the balance at 1000 without a push, so these rows start
      // from the same chips as the others.
      ASSERT_EQ(check.spinAnswered(spinAnswer(kCost, true, 0)), std::nullopt) << c.what;
    }
    // This has to follow the earlier spin, because spinAnswered replaces the free spin count with
    // the one in its answer.
    check.slotsKnown(userSlots(c.freeSpinsLeft));
    check.spinSent(kCost);
    if (c.pushed) {
      check.chipsPushed(*c.pushed);
    }
    const auto problem = check.spinAnswered(spinAnswer(c.winChips, false, 0));
    EXPECT_EQ(!problem.has_value(), c.addsUp) << c.what << ": " << problem.value_or("adds up");
  }
}

// Without a push the chips still equal those at the send, and the refusal passes. In the second
// half a push of 960 comes before the refusal, and that move is the problem reported.
TEST(BalanceCheck, ARefusedSpinChangesNothing) {
  const net::TypedObject refusal =
      net::TypedObject().putBool("success", false).putString("errorMessage", "Not enough chips");
  BalanceCheck quiet;
  quiet.chipsPushed(kStart);
  quiet.spinSent(kCost);
  EXPECT_EQ(quiet.spinAnswered(refusal), std::nullopt);

  BalanceCheck charged;
  charged.chipsPushed(kStart);
  charged.spinSent(kCost);
  charged.chipsPushed(kStart - kCost);
  EXPECT_NE(charged.spinAnswered(refusal), std::nullopt);
}

TEST(BalanceCheck, AnAnswerWithoutItsResultIsAProblem) {
  BalanceCheck check;
  check.chipsPushed(kStart);
  check.spinSent(kCost);
  EXPECT_NE(check.spinAnswered(net::TypedObject().putBool("success", true)), std::nullopt);
}

// The first push only sets the balance. Of 1000, 1000, 960, 960, 1000, just the steps to 960 and
// back to 1000 count, which makes two.
TEST(BalanceCheck, CountsOnlyPushesThatChangeTheBalance) {
  BalanceCheck check;
  for (const std::int64_t chips : {kStart, kStart, kStart - kCost, kStart - kCost, kStart}) {
    check.chipsPushed(chips);
  }
  EXPECT_EQ(check.changes(), 2);
  EXPECT_EQ(check.chips(), kStart);
}

}  // namespace
}  // namespace quintara::tools
