/*
 * Exercises the jackpot pool of a slot tier through two connections to one database, once per
 * storage backend. What a player could win is the tier's seed plus whatever the rows of
 * jackpot_shards add, so a total written on one connection has to be visible on the other. Adding
 * grows the pool, taking pays it out and puts it back to the seed, and saving overwrites it with a
 * given total. The tests compare totals and row counts after mixed sequences of these calls.
 */
#include "server/slot/SlotStore.h"

#include <gtest/gtest.h>

#include <optional>

#include "server/slot/Jackpot.h"
#include "server/storage/Database.h"
#include "server/storage/Migrations.h"
#include "tests/server/support/BackendTest.h"

namespace quintara::server {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;

class JackpotPool : public testing::MigratedBackendTest {
 protected:
  void SetUp() override {
    MigratedBackendTest::SetUp();
    // The base SetUp may skip the test, and GTest still runs the rest of this function, so without
    // the return a second connection would be tried.
    if (IsSkipped()) {
      return;
    }
    // Opened after the base SetUp, so the second connection finds the schema in place.
    other_.emplace(location());
  }
  void TearDown() override {
    // Closed first, so that it does not outlive what the base class tears down.
    other_.reset();
    MigratedBackendTest::TearDown();
  }

  // A second server's connection to the same database.
  Database& other() { return *other_; }
  std::int64_t shardRows(const SlotTier& tier) {
    // COUNT(*) yields one row even when nothing matches, so the result of next() needs no check.
    auto q = db().query("SELECT COUNT(*) FROM jackpot_shards WHERE slots_id = ?1", tier.slotsId);
    q.next();
    return q.int64(0);
  }

  const SlotTier& tier_ = *SlotTiers::find(1);
  // Computed from tier_, so it has to stay declared after it.
  const std::int64_t seed_ = Jackpot::seedUnits(tier_.jackpot);

 private:
  std::optional<Database> other_;
};

TEST_P(JackpotPool, IsTheBaseAndEveryServersShard) {
  EXPECT_EQ(SlotStore(db()).jackpotUnits(tier_), seed_);
  SlotStore(db()).addJackpotUnits(tier_, 300, kNow);
  SlotStore(other()).addJackpotUnits(tier_, 500, kNow);
  SlotStore(db()).addJackpotUnits(tier_, 4, kNow);
  // 300 + 500 + 4 = 804, whichever connection added them.
  EXPECT_EQ(SlotStore(db()).jackpotUnits(tier_), seed_ + 804);
  EXPECT_EQ(SlotStore(other()).jackpotUnits(tier_), seed_ + 804);
  // Each server writes its own row (SQLite's writers take turns and share one).
  EXPECT_EQ(shardRows(tier_), db().shard() == other().shard() ? 1 : 2);
  if (db().shard() != other().shard()) {
    auto q = db().query("SELECT units FROM jackpot_shards WHERE slots_id = ?1 AND shard = ?2",
                        tier_.slotsId, db().shard());
    ASSERT_TRUE(q.next());
    // Two adds by the same server, 300 and 4, accumulate in its one row.
    EXPECT_EQ(q.int64(0), 304);
  }
  // Other tiers keep their own pools.
  const SlotTier& second = *SlotTiers::find(2);
  EXPECT_EQ(SlotStore(db()).jackpotUnits(second), Jackpot::seedUnits(second.jackpot));
}

TEST_P(JackpotPool, AWinTakesEveryShardAndTheSeedStartsAgain) {
  SlotStore(db()).addJackpotUnits(tier_, 300, kNow);
  SlotStore(other()).addJackpotUnits(tier_, 500, kNow);
  // The taker added just 500 itself, yet receives the other server's 300 too.
  EXPECT_EQ(SlotStore(other()).takeJackpotUnits(tier_), seed_ + 800);
  EXPECT_EQ(SlotStore(db()).jackpotUnits(tier_), seed_);
  // The win deletes the rows instead of setting them to zero.
  EXPECT_EQ(shardRows(tier_), 0);
  // An untouched pool pays its seed.
  EXPECT_EQ(SlotStore(db()).takeJackpotUnits(tier_), seed_);
  SlotStore(db()).addJackpotUnits(tier_, 9, kNow);
  EXPECT_EQ(SlotStore(other()).jackpotUnits(tier_), seed_ + 9);
}

TEST_P(JackpotPool, ASavedPoolReplacesTheShards) {
  // A saved amount is a whole total with the seed included, not an addition: the 700 units added
  // before the save vanish, and the 5 added after it count on top.
  const std::int64_t saved = seed_ + 12'345'678;
  SlotStore(other()).addJackpotUnits(tier_, 700, kNow);
  SlotStore(db()).saveJackpotUnits(tier_, saved, kNow);
  EXPECT_EQ(SlotStore(other()).jackpotUnits(tier_), saved);
  SlotStore(other()).addJackpotUnits(tier_, 5, kNow);
  EXPECT_EQ(SlotStore(db()).jackpotUnits(tier_), saved + 5);
  EXPECT_EQ(SlotStore(db()).takeJackpotUnits(tier_), saved + 5);
  EXPECT_EQ(SlotStore(other()).jackpotUnits(tier_), seed_);
}

INSTANTIATE_TEST_SUITE_P(Engines, JackpotPool, testing::kBothBackends, testing::backendParamName);

}  // namespace
}  // namespace quintara::server
