#include "server/storage/Migrations.h"

#include <gtest/gtest.h>

#include "server/storage/Database.h"
#include "server/storage/DatabaseError.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

std::vector<std::string> tableNames(Database& db) {
  std::vector<std::string> names;
  auto q = db.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  while (q.next()) {
    names.push_back(q.text(0));
  }
  return names;
}

TEST(Migrations, VersionsAreConsecutiveFromOne) {
  int expected = 1;
  for (const Migration& m : migrations()) {
    EXPECT_EQ(m.version, expected++) << m.name;
  }
  EXPECT_EQ(latestSchemaVersion(), expected - 1);
}

TEST(Migrations, CreateEveryTableOnAFreshDatabase) {
  testing::TempDir dir;
  Database db(dir / "fresh.db");
  EXPECT_EQ(schemaVersion(db), 0);
  EXPECT_EQ(migrate(db), static_cast<int>(migrations().size()));
  EXPECT_EQ(schemaVersion(db), latestSchemaVersion());
  const std::vector<std::string> expected = {
      "accounts", "balances", "bonus_games", "chip_bonuses", "follows",   "gift_sends",
      "jackpots", "ledger",   "messages",    "products",     "purchases", "user_slots"};
  EXPECT_EQ(tableNames(db), expected);
}

TEST(Migrations, ReopeningKeepsDataAndRunsNothing) {
  testing::TempDir dir;
  {
    Database db(dir / "kept.db");
    migrate(db);
    db.execute("INSERT INTO accounts (social_id, display_name, created_ms) VALUES ('s1', 'A', 1)");
  }
  Database db(dir / "kept.db");
  EXPECT_EQ(migrate(db), 0);
  EXPECT_EQ(schemaVersion(db), latestSchemaVersion());
  auto q = db.query("SELECT display_name FROM accounts WHERE social_id = 's1'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text(0), "A");
}

TEST(Migrations, RefuseADatabaseOfANewerServer) {
  testing::TempDir dir;
  {
    Database db(dir / "newer.db");
    migrate(db);
    db.executeScript("PRAGMA user_version = " + std::to_string(latestSchemaVersion() + 1));
  }
  Database db(dir / "newer.db");
  EXPECT_THROW(migrate(db), DatabaseError);
}

TEST(Migrations, SchemaEnforcesTheInvariantsOfChips) {
  Database db(":memory:");
  migrate(db);
  db.execute(
      "INSERT INTO accounts (id, social_id, display_name, created_ms) VALUES (1, 's', 'A', 1)");
  // A balance below zero and an account that is both guest and social are refused by the schema
  // itself, whatever the code above it does.
  EXPECT_THROW(db.execute("INSERT INTO balances (user_id, chips) VALUES (1, -1)"), DatabaseError);
  EXPECT_THROW(db.execute("INSERT INTO accounts (guest_key, social_id, display_name, created_ms) "
                          "VALUES (x'00', 't', 'B', 1)"),
               DatabaseError);
  EXPECT_THROW(db.execute("INSERT INTO balances (user_id, chips) VALUES (99, 5)"), DatabaseError);
}

}  // namespace
}  // namespace quintara::server
