#include "server/slot/MobScoring.h"

#include <gtest/gtest.h>

namespace quintara::server {
namespace {

TEST(MobScoring, ReportedAmountsOfRealGamesAreReachable) {
  // 7 ordinary and 2 special mobs at bet 10: 7 x 5 + 2 x 10.
  EXPECT_TRUE(MobScoring::isReachable(55, 10));
  EXPECT_TRUE(MobScoring::isReachable(0, 10));
  EXPECT_TRUE(MobScoring::isReachable(5, 10));
  // Bet 5: 3 ordinary (2 each) and 1 special.
  EXPECT_TRUE(MobScoring::isReachable(11, 5));
  EXPECT_TRUE(MobScoring::isReachable(7, 5));
  // Bet 1: ordinary mobs add nothing, specials 1 each.
  EXPECT_TRUE(MobScoring::isReachable(3, 1));
}

TEST(MobScoring, AmountsNoGameCanScoreAreNotReachable) {
  EXPECT_FALSE(MobScoring::isReachable(54, 10));  // not a multiple of the half bet
  EXPECT_FALSE(MobScoring::isReachable(3, 5));    // neither 2s nor 5s make 3
  EXPECT_FALSE(MobScoring::isReachable(-10, 10));
  EXPECT_FALSE(MobScoring::isReachable(10, 0));
}

TEST(MobScoring, AmountsAboveThirtySecondsOfPlayAreNotReachable) {
  const std::int64_t most = MobScoring::maxBaseAmount(100);
  // The bound stays above what a very good player reaches (every second of play smashing
  // several specials) and far below what a forged report could claim.
  EXPECT_GT(most, 30 * 5 * 100);
  EXPECT_LT(most, 1000 * 100);
  EXPECT_TRUE(MobScoring::isReachable(most, 100));
  EXPECT_FALSE(MobScoring::isReachable(most + 50, 100));
  EXPECT_FALSE(MobScoring::isReachable(1'000'000'000'000'000'000, 100));
  // An odd bet too, where the search over special mobs would otherwise run long.
  EXPECT_FALSE(MobScoring::isReachable(1'000'000'000'000'000'000, 5));
  EXPECT_TRUE(MobScoring::isReachable(MobScoring::maxBaseAmount(5), 5));
}

TEST(MobScoring, CreditIsTheReportedAmountTimesTheMultiplier) {
  EXPECT_EQ(MobScoring::creditedWin(550, 100, 1), 550);
  EXPECT_EQ(MobScoring::creditedWin(550, 100, 3), 1650);
  EXPECT_EQ(MobScoring::creditedWin(0, 100, 3), 0);
}

}  // namespace
}  // namespace quintara::server
