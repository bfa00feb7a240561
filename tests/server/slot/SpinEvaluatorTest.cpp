/*
 * Checks how a grid of symbols turns into line wins, bonus awards and free spins, and that the pay
 * lines, tiers and reel strips behind it are well formed. Most tests write a grid as three digit
 * strings, pass it to the evaluator with a bit mask of played lines, and compare the outcome's
 * counts and entries. One test instead spins a real tier's reels many times and checks rules that
 * hold for whatever comes up. Wins and awards sit in arrays of which just the first winCount or
 * awardCount entries are looked at.
 */
#include "server/slot/SpinEvaluator.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include "server/slot/PayLines.h"
#include "server/slot/SlotTier.h"

namespace quintara::server {
namespace {

// A grid from its three rows, top first, one digit per reel.
SlotGrid gridOf(std::string_view top, std::string_view middle, std::string_view bottom) {
  SlotGrid grid;
  const std::string_view rows[] = {top, middle, bottom};
  for (int row = 0; row < kRowCount; ++row) {
    for (int reel = 0; reel < kReelCount; ++reel) {
      // The text is written row by row but cells are indexed by reel first, so the indices swap
      // here. The digit itself is the symbol number: '3' becomes 3.
      grid.cells[reel][row] = static_cast<std::uint8_t>(rows[row][reel] - '0');
    }
  }
  return grid;
}

// One grid with the line mask to play and the single outcome expected from it. The name becomes
// part of the test's name, so it must be unique and alphanumeric.
struct WinCase {
  const char* name;
  const char* top;
  const char* middle;
  const char* bottom;
  std::uint32_t played;
  // Expected single win on line 0, or count 0 for no win at all.
  int symbol;
  // Zero makes the test expect no win and stop early, so symbol, multiple and jackpot are then not
  // read.
  int count;
  // Zero is also right for a real win: a bonus run and the five-wild jackpot both count as wins
  // without adding to the line multiple.
  int multiple;
  bool jackpot;
  // Counted over the whole grid, whether or not a line pays. Both top fillers bring one scatter on
  // reel 0, so even "11123" expects 1, and "00400" expects 2.
  int scatters;
};

// The rows around the middle hold symbols that break every run except along line 0: reel 0 a
// scatter and a gift, reels 1..4 mobs (no mob on reel 0 to start a run).
constexpr const char* kTop = "46666";
constexpr const char* kBottom = "56666";
// For bonus runs along the middle, the fillers are pay symbols no bonus run can use.
constexpr const char* kBonusTop = "41212";
constexpr const char* kBonusBottom = "52121";

// Runs the cases listed below. In "00331" two wilds join two golds for a run of 4 that the last
// symbol ends. "00012" could be read as four bronze or as three wilds, and the wilds win with 20.
class SpinEvaluatorLines : public ::testing::TestWithParam<WinCase> {};

TEST_P(SpinEvaluatorLines, PaysTheMiddleLineRunOnly) {
  const WinCase& c = GetParam();
  const SpinOutcome outcome = SpinEvaluator::evaluate(gridOf(c.top, c.middle, c.bottom), c.played);
  EXPECT_EQ(outcome.scatterCount, c.scatters);
  if (c.count == 0) {
    EXPECT_EQ(outcome.winCount, 0);
    EXPECT_EQ(outcome.lineMultiple, 0);
    EXPECT_FALSE(outcome.jackpot);
    return;
  }
  // An assert, because wins[0] below means something just when there is a win.
  ASSERT_EQ(outcome.winCount, 1);
  const LineWin& win = outcome.wins[0];
  EXPECT_EQ(win.line, 0);
  EXPECT_EQ(win.symbol, c.symbol);
  EXPECT_EQ(win.count, c.count);
  EXPECT_EQ(win.multiple, c.multiple);
  EXPECT_EQ(win.jackpot, c.jackpot);
  EXPECT_EQ(outcome.jackpot, c.jackpot);
  // With a single win the spin's total multiple is that win's own.
  EXPECT_EQ(outcome.lineMultiple, c.multiple);
  for (int reel = 0; reel < win.count; ++reel) {
    // Cells are numbered row by row, five to a row, so the middle row on reel 2 is 1 * 5 + 2 = 7.
    EXPECT_EQ(win.matchedCell(reel), 5 + reel) << "middle row cells are 5..9";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, SpinEvaluatorLines,
    ::testing::Values(
        WinCase{"threeBronze", kTop, "11123", kBottom, PayLines::kAllLines, 1, 3, 2, false, 1},
        WinCase{"lineNotPlayed", kTop, "11123", kBottom, PayLines::kAllLines & ~1u, 0, 0, 0, false,
                1},
        WinCase{"wildsExtendGold", kTop, "00331", kBottom, 1, 3, 4, 20, false, 1},
        WinCase{"wildRunBeatsBronze", kTop, "00012", kBottom, 1, 0, 3, 20, false, 1},
        WinCase{"fiveSilver", kTop, "22222", kBottom, 1, 2, 5, 40, false, 1},
        WinCase{"goldWithWildInside", kTop, "33033", kBottom, 1, 3, 5, 100, false, 1},
        WinCase{"fiveWildsWinJackpot", kTop, "00000", kBottom, 1, 0, 5, 0, true, 1},
        WinCase{"brokenRun", kTop, "12111", kBottom, PayLines::kAllLines, 0, 0, 0, false, 1},
        WinCase{"twoWildsThenScatter", kTop, "00400", kBottom, PayLines::kAllLines, 0, 0, 0, false,
                2},
        WinCase{"mobRun", kBonusTop, "66612", kBonusBottom, PayLines::kAllLines, 6, 3, 0, false, 1},
        WinCase{"wildDoesNotExtendBonus", kBonusTop, "55012", kBonusBottom, PayLines::kAllLines, 0,
                0, 0, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpinEvaluator, BonusRunsAwardTheirGameWithTimesFromTheRunLength) {
  // The middle row starts with three mobs, the run that gives 1 time; the five gifts further down
  // give 3.
  const SpinOutcome mob = SpinEvaluator::evaluate(gridOf(kBonusTop, "66612", kBonusBottom), 1);
  ASSERT_EQ(mob.awardCount, 1);
  EXPECT_EQ(mob.awards[0].kind, BonusGameKind::Mob);
  EXPECT_EQ(mob.awards[0].times, 1);

  const SpinOutcome gift = SpinEvaluator::evaluate(gridOf(kBonusTop, "55555", kBonusBottom), 1);
  ASSERT_EQ(gift.awardCount, 1);
  EXPECT_EQ(gift.awards[0].kind, BonusGameKind::Gift);
  EXPECT_EQ(gift.awards[0].times, 3);

  // Not played: no award.
  EXPECT_EQ(SpinEvaluator::evaluate(gridOf(kBonusTop, "55555", kBonusBottom), 2).awardCount, 0);
}

TEST(SpinEvaluator, ManyBonusLinesMakeOneAwardPerGameMobFirst) {
  // Gifts fill the top row, mobs the rest: line 1 runs five gifts, many lines five mobs.
  const SpinOutcome outcome =
      SpinEvaluator::evaluate(gridOf("55555", "66666", "66666"), PayLines::kAllLines);
  // Several lines run five mobs, yet they make one award whose times stay at the 3 of a single
  // five-run: neither the awards nor their times add up per line.
  ASSERT_EQ(outcome.awardCount, 2);
  EXPECT_EQ(outcome.awards[0].kind, BonusGameKind::Mob);
  EXPECT_EQ(outcome.awards[0].times, 3);
  EXPECT_EQ(outcome.awards[1].kind, BonusGameKind::Gift);
  EXPECT_EQ(outcome.awards[1].times, 3);
  EXPECT_EQ(outcome.lineMultiple, 0);
}

TEST(SpinEvaluator, OnlyPlayedLinesPay) {
  // With gold in every cell each played line is a run of five worth 100, so the number of lines
  // alone decides the total.
  const SlotGrid allGold = gridOf("33333", "33333", "33333");
  const SpinOutcome all = SpinEvaluator::evaluate(allGold, PayLines::kAllLines);
  EXPECT_EQ(all.winCount, 20);
  EXPECT_EQ(all.lineMultiple, 20 * 100);

  const std::uint32_t some = (1u << 0) | (1u << 5) | (1u << 19);
  const SpinOutcome three = SpinEvaluator::evaluate(allGold, some);
  // Wins come in ascending line order, which lets the entries below be checked by position.
  ASSERT_EQ(three.winCount, 3);
  EXPECT_EQ(three.wins[0].line, 0);
  EXPECT_EQ(three.wins[1].line, 5);
  EXPECT_EQ(three.wins[2].line, 19);
  EXPECT_EQ(three.lineMultiple, 300);
  // Line 19 runs top, bottom, bottom, bottom, top.
  EXPECT_EQ(three.wins[2].matchedCell(0), 0);
  // Bottom row on reel 1 is 2 * 5 + 1 = 11; the top row on reel 4 is 0 * 5 + 4 = 4.
  EXPECT_EQ(three.wins[2].matchedCell(1), 11);
  EXPECT_EQ(three.wins[2].matchedCell(4), 4);

  EXPECT_EQ(SpinEvaluator::evaluate(allGold, 0).winCount, 0);
}

TEST(SpinEvaluator, RandomSpinsNeverPayAnUnplayedLine) {
  // The fixed seed repeats the same spins, so a spin number in a failure message can be
  // reproduced.
  std::mt19937_64 random(7);
  const SlotTier& tier = *SlotTiers::find(1);
  for (int i = 0; i < 20000; ++i) {
    // The mask keeps the random bits that name existing lines. Any subset can come up.
    const std::uint32_t played = static_cast<std::uint32_t>(random()) & PayLines::kAllLines;
    const SpinOutcome outcome = SpinEvaluator::evaluate(tier.reels.spin(random), played);
    std::int64_t sum = 0;
    for (int w = 0; w < outcome.winCount; ++w) {
      // Asserts rather than expects, so a broken rule stops at its first spin instead of flooding
      // the output.
      ASSERT_NE(played & (1u << outcome.wins[w].line), 0u) << "spin " << i;
      sum += outcome.wins[w].multiple;
    }
    ASSERT_EQ(sum, outcome.lineMultiple);
    for (int a = 0; a < outcome.awardCount; ++a)
      ASSERT_GE(outcome.awards[a].times, 1);
  }
}

// The steps are 2 scatters for nothing, 3 for 8 free spins, 4 for 12 and 5 for 20. In the last
// case "46464" holds three and "54646" two, which shows that rows are added together and no line
// is needed.
TEST(SpinEvaluator, ScattersAnywhereAwardFreeSpins) {
  struct Case {
    const char* top;
    const char* middle;
    const char* bottom;
    int scatters;
    int freeSpins;
  };
  // Lines from reel 0 break on reel 1, so no line pays here.
  for (const Case& c :
       {Case{"46466", "12312", "56666", 2, 0}, Case{"46464", "12312", "56666", 3, 8},
        Case{"46464", "12342", "56666", 4, 12}, Case{"46464", "12312", "54646", 5, 20}}) {
    const SpinOutcome outcome =
        SpinEvaluator::evaluate(gridOf(c.top, c.middle, c.bottom), PayLines::kAllLines);
    EXPECT_EQ(outcome.scatterCount, c.scatters) << c.top << "/" << c.middle << "/" << c.bottom;
    EXPECT_EQ(outcome.freeSpins, c.freeSpins) << c.top << "/" << c.middle << "/" << c.bottom;
    EXPECT_EQ(outcome.winCount, 0);
  }
}

TEST(PayLines, TwentyDistinctLinesOverThreeRows) {
  std::vector<std::vector<int>> seen;
  for (int line = 0; line < PayLines::kCount; ++line) {
    std::vector<int> rows;
    for (int reel = 0; reel < kReelCount; ++reel) {
      ASSERT_GE(PayLines::row(line, reel), 0);
      ASSERT_LT(PayLines::row(line, reel), kRowCount);
      rows.push_back(PayLines::row(line, reel));
    }
    for (const auto& other : seen)
      EXPECT_NE(other, rows) << "line " << line;
    // Stored after the comparison, so a line is not compared with itself.
    seen.push_back(rows);
  }
}

TEST(SlotTiers, ThreeTiersWithEvenAscendingBetsAndStripsOfTheSevenSymbols) {
  ASSERT_EQ(SlotTiers::all().size(), 3u);
  for (const SlotTier& tier : SlotTiers::all()) {
    // Compares addresses: find must hand out the very object in the list, not a copy.
    EXPECT_EQ(SlotTiers::find(tier.slotsId), &tier);
    ASSERT_FALSE(tier.betSteps.empty());
    for (std::size_t i = 0; i < tier.betSteps.size(); ++i) {
      // A bet of 10 halves to 5 exactly, while integer division would drop half a chip from an odd
      // one.
      EXPECT_EQ(tier.betSteps[i] % 2, 0) << tier.name << ": the mob game's half bet is exact";
      if (i > 0) {
        EXPECT_LT(tier.betSteps[i - 1], tier.betSteps[i]) << tier.name;
      }
    }
    for (int reel = 0; reel < kReelCount; ++reel) {
      std::vector<bool> present(kSymbolCount, false);
      for (int i = 0; i < tier.reels.length(reel); ++i) {
        const int symbol = tier.reels.symbolAt(reel, i);
        // These two asserts also guard the index into present below.
        ASSERT_GE(symbol, 0);
        ASSERT_LT(symbol, kSymbolCount);
        present[symbol] = true;
      }
      for (int symbol = 0; symbol < kSymbolCount; ++symbol) {
        // Each reel must carry each symbol, not merely the tier as a whole; otherwise some runs
        // could never reach all five reels.
        EXPECT_TRUE(present[symbol]) << tier.name << " reel " << reel << " symbol " << symbol;
      }
    }
  }
  EXPECT_EQ(SlotTiers::find(0), nullptr);
  EXPECT_EQ(SlotTiers::find(4), nullptr);
}

TEST(ReelSet, StopsShowThreeConsecutiveSymbolsWrappingAround) {
  // Strips of different lengths test the wrap. Reel 0 stopped at 3 shows 3, then 0 and 1 from the
  // start; reel 1 stopped at 1 shows 5, 6, 4; reel 2 has two symbols and shows 0, 1, 0; reel 4
  // repeats its only one.
  const ReelSet reels({"0123", "456", "01", "2345", "6"});
  const SlotGrid grid = reels.gridAt({3, 1, 0, 0, 0});
  EXPECT_EQ(grid.at(0, 0), 3);
  EXPECT_EQ(grid.at(0, 1), 0);
  EXPECT_EQ(grid.at(0, 2), 1);
  EXPECT_EQ(grid.at(1, 0), 5);
  EXPECT_EQ(grid.at(1, 2), 4);
  EXPECT_EQ(grid.at(2, 2), 0);
  EXPECT_EQ(grid.at(4, 1), 6);
}

}  // namespace
}  // namespace quintara::server
