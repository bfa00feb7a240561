/*
 * Checks that the list of migrations is well formed and that running it builds, keeps and protects
 * the schema on both engines. The tests go through migrate(), which returns how many migrations it
 * applied, and schemaVersion(), which reads what the database has stored. Cases about restarts or
 * several servers open further connections to the fixture's location, since db() is just one
 * connection to it.
 */
#include "server/storage/Migrations.h"

#include <gtest/gtest.h>

#include <atomic>

#include "server/storage/Database.h"
#include "server/storage/DatabaseError.h"
#include "tests/server/support/BackendTest.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

std::vector<std::string> tableNames(Database& db) {
  std::vector<std::string> names;
  auto q = db.dialect() == SqlDialect::Sqlite
               ? db.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")
               : db.query(
                     "SELECT table_name FROM information_schema.tables WHERE table_schema = "
                     "current_schema() AND table_name <> 'schema_version' ORDER BY table_name");
  while (q.next()) {
    names.push_back(q.text(0));
  }
  return names;
}

TEST(Migrations, VersionsAreConsecutiveFromOneWithSqlForBothEngines) {
  int expected = 1;
  for (const Migration& m : migrations()) {
    EXPECT_EQ(m.version, expected++) << m.name;
    EXPECT_FALSE(m.sqlite.empty()) << m.name;
    EXPECT_FALSE(m.postgres.empty()) << m.name;
  }
  // `expected` ends one past the last version: after versions 1, 2 and 3 it is 4, and the latest
  // is 3.
  EXPECT_EQ(latestSchemaVersion(), expected - 1);
}

class MigrationsTest : public testing::BackendTest {};

TEST_P(MigrationsTest, CreateEveryTableOnAFreshDatabase) {
  EXPECT_EQ(schemaVersion(db()), 0);
  EXPECT_EQ(migrate(db()), static_cast<int>(migrations().size()));
  EXPECT_EQ(schemaVersion(db()), latestSchemaVersion());
  // In alphabetical order, as tableNames sorts. A table added by a new migration has to be put in
  // its place here.
  const std::vector<std::string> expected = {
      "accounts",   "balances",       "bonus_games", "chip_bonuses", "follows",
      "gift_sends", "jackpot_shards", "jackpots",    "ledger",       "messages",
      "products",   "purchases",      "user_slots"};
  EXPECT_EQ(tableNames(db()), expected);
}

TEST_P(MigrationsTest, ReopeningKeepsDataAndRunsNothing) {
  {
    // Closed at the end of the block, so the second connection reads what was stored and not what
    // this one still held.
    Database first(location());
    migrate(first);
    first.execute(
        "INSERT INTO accounts (social_id, display_name, created_ms) VALUES ('s1', 'A', 1)");
  }
  Database again(location());
  EXPECT_EQ(migrate(again), 0);
  EXPECT_EQ(schemaVersion(again), latestSchemaVersion());
  auto q = again.query("SELECT display_name FROM accounts WHERE social_id = 's1'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text(0), "A");
}

TEST_P(MigrationsTest, RefuseADatabaseOfANewerServer) {
  migrate(db());
  if (onPostgres()) {
    db().execute("UPDATE schema_version SET version = ?1", latestSchemaVersion() + 1);
  } else {
    db().executeScript("PRAGMA user_version = " + std::to_string(latestSchemaVersion() + 1));
  }
  Database again(location());
  EXPECT_THROW(migrate(again), DatabaseError);
}

TEST_P(MigrationsTest, SchemaEnforcesTheInvariantsOfChips) {
  migrate(db());
  // Account 1 exists so that the first statement below can fail only for its negative chips. The
  // last one names account 99, which does not exist.
  db().execute(
      "INSERT INTO accounts (id, social_id, display_name, created_ms) VALUES (1, 's', 'A', 1)");
  // A balance below zero and an account that is both guest and social are refused by the schema
  // itself, whatever the code above it does.
  const std::vector<std::string> refused = {
      "INSERT INTO balances (user_id, chips) VALUES (1, -1)",
      "INSERT INTO accounts (guest_key, social_id, display_name, created_ms) "
      "VALUES (?1, 't', 'B', 1)",
      "INSERT INTO balances (user_id, chips) VALUES (99, 5)",
  };
  for (const std::string& sql : refused) {
    try {
      if (sql.find("?1") != std::string::npos) {
        // Binds a one-byte blob as guest_key, so the row carries both a guest key and a social id.
        db().execute(sql, std::vector<std::uint8_t>{0});
      } else {
        db().execute(sql);
      }
      // Not fatal, so the remaining statements are still tried.
      ADD_FAILURE() << "accepted: " << sql;
    } catch (const DatabaseError& e) {
      // Asking for a constraint error keeps a mistake in the SQL from passing as a refusal.
      EXPECT_TRUE(e.isConstraint()) << e.what();
    }
  }
}

TEST_P(MigrationsTest, ServersStartingTogetherRunEachMigrationOnce) {
  constexpr int kServers = 4;
  // Sum of what all servers applied. If one runs every migration the other three add 0; a
  // migration run twice would push the sum over the size of the list.
  std::atomic<int> applied{0};
  const std::vector<std::string> errors =
      onConnections(kServers, [&](Database& own, int) { applied += migrate(own); });
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(applied.load(), static_cast<int>(migrations().size()));
  EXPECT_EQ(schemaVersion(db()), latestSchemaVersion());
  auto products = db().query("SELECT COUNT(*) FROM products");
  ASSERT_TRUE(products.next());
  // Seeding twice would leave 10 rows, or fail in one of the servers.
  EXPECT_EQ(products.int64(0), 5) << "the seed rows went in once";
}

INSTANTIATE_TEST_SUITE_P(Engines, MigrationsTest, testing::kBothBackends,
                         testing::backendParamName);

}  // namespace
}  // namespace quintara::server
