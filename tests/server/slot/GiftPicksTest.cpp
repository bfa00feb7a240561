#include "server/slot/GiftPicks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quintara::server {
namespace {

struct CreditCase {
  const char* name;
  std::vector<std::int32_t> picks;
  std::int64_t bet;
  int times;
  std::int64_t credited;
};

class GiftPicksCredit : public ::testing::TestWithParam<CreditCase> {};

// The totals the client's pick logic shows for these lists.
TEST_P(GiftPicksCredit, MatchesWhatTheGameShows) {
  const CreditCase& c = GetParam();
  EXPECT_EQ(GiftPicks::creditedWin(c.picks, c.bet, c.times), c.credited);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, GiftPicksCredit,
    ::testing::Values(
        // Ten chips of 4 x 50.
        CreditCase{"tenChips", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 50, 1, 2000},
        // The key raises the multiplier before the first chip and uses no pick: 400 + 9 x 400.
        CreditCase{"keyFirst", {1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 50, 1, 4000},
        // The award's multiplier is where the count starts.
        CreditCase{"startingMultiplier", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 50, 3, 6000},
        // Luck as the tenth counted pick still pays its result: 9 x 200 + 15 x 50 x 2 after a key.
        CreditCase{"luckLast", {4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 2, 15}, 50, 1, 1800 + 1500},
        // bet 100, multiplier 2, luck result 15: the board shows 3,000 for it.
        CreditCase{"luckExample", {1, 2, 15, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 100, 1, 3000 + 9 * 800},
        // Entries after the tenth counted pick are never opened.
        CreditCase{"leftOversIgnored", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 20, 1}, 10, 1, 400},
        // A luck gift with nothing after it pays nothing more.
        CreditCase{"luckAtTheEndOfTheList", {4, 2}, 10, 1, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GiftPicks, GeneratedListsFollowTheGameRules) {
  std::mt19937_64 random(11);
  bool sawKey = false;
  bool sawLuck = false;
  for (int game = 0; game < 2000; ++game) {
    const std::vector<std::int32_t> picks = GiftPicks::generate(random);
    int counted = 0;
    int keys = 0;
    int boardTiles = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
      ASSERT_LT(counted, GiftPicks::kCountedPicks) << "an entry after the last counted pick";
      ++boardTiles;
      if (picks[i] == GiftPicks::kKey) {
        ++keys;
        sawKey = true;
      } else if (picks[i] == GiftPicks::kLuck) {
        ++counted;
        sawLuck = true;
        ASSERT_LT(i + 1, picks.size()) << "a luck gift needs its result";
        const std::int32_t result = picks[++i];
        ASSERT_TRUE(result == 10 || result == 15 || result == 20) << result;
      } else {
        ASSERT_EQ(picks[i], GiftPicks::kChip);
        ++counted;
      }
    }
    EXPECT_EQ(counted, GiftPicks::kCountedPicks);
    EXPECT_LE(keys, GiftPicks::kMaxKeys);
    EXPECT_LE(boardTiles, 30) << "the board has 30 gifts";
  }
  EXPECT_TRUE(sawKey);
  EXPECT_TRUE(sawLuck);
}

TEST(GiftPicks, ExpectedWinAgreesWithPlayedGames) {
  std::mt19937_64 random(5);
  for (int times = 1; times <= 3; ++times) {
    double sum = 0;
    const int games = 100000;
    for (int i = 0; i < games; ++i) {
      sum += static_cast<double>(GiftPicks::creditedWin(GiftPicks::generate(random), 1, times));
    }
    EXPECT_NEAR(sum / games, GiftPicks::expectedWinMultiple(times),
                0.01 * GiftPicks::expectedWinMultiple(times))
        << "times " << times;
  }
}

}  // namespace
}  // namespace quintara::server
