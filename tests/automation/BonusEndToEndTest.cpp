// End to end through a client process and the reference server: a player without chips enough
// for a spin collects the timed chip bonus in the lobby at once, and spins again with it.

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GameProcesses.h"

namespace quintara::testing {
namespace {

// Runs a query with the user id as its one parameter and returns the first column of the first
// row. A failed open, prepare or step gives -1, which cannot be mistaken for a count; COUNT(*)
// with no matching rows gives 0.
std::int64_t countOf(const std::filesystem::path& db, const std::string& sql, std::int64_t user) {
  sqlite3* handle = nullptr;
  std::int64_t count = -1;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The server process works on the same database, so a lock is waited out for up to five
    // seconds instead of failing at once.
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(statement, 1, user);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int64(statement, 0);
      }
    }
    // Must precede the close, which refuses while a statement is open. After a failed prepare the
    // pointer is null and this does nothing.
    sqlite3_finalize(statement);
  }
  sqlite3_close(handle);
  return count;
}

class BonusEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; the removal below clears leftovers from
    // an earlier process with the same id.
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-bonus-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    // One chip: less than the cheapest spin.
    server_.emplace(dir_ / "server", 1, R"({"startingChips": 1})");
  }
  void TearDown() override {
    // The server object goes first, so its directory is not deleted from under it.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  // Optional because it can be built only once SetUp has worked out dir_.
  std::optional<ReferenceServer> server_;
};

TEST_F(BonusEndToEnd, APlayerWithoutChipsCollectsTheBonusInTheLobbyAndSpinsAgain) {
  ASSERT_TRUE(server_->ready()) << server_->errors();
  Player guest(dir_ / "guest", *server_, 1);
  ASSERT_TRUE(guest.ready()) << guest.errors();
  guest.signInAsGuest();
  guest.waitLobbyJoined();
  ASSERT_EQ(guest.chips(), 1);
  const std::int64_t userId = std::stoll(guest.uId());

  ASSERT_TRUE(guest.waitFor("bonusTxt", "text", {}, "COLLECT 10,000").is_object());
  guest.tapVisible("bonusButton");
  // Gives up after 100 steps; the check below then reports the failure. Success is 1 + 10,000 =
  // 10,001 chips.
  for (int step = 0; step < 100 && guest.chips() == 1; ++step) {
    guest.advance(100);
  }
  EXPECT_EQ(guest.chips(), 10001);
  const auto db = server_->dataDir() / "quintara.db";
  EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'bonus.timed'",
                    userId),
            1);
  // The next one is four hours away.
  EXPECT_TRUE(guest.waitFor("bonusTxt", "text", {}, "4:00:00").is_object() ||
              guest.textOf("bonusTxt") == "3:59:59");

  guest.tapVisible("commonerSlot");
  ASSERT_TRUE(guest.waitFor("spin", "enabled").is_object());
  // An enabled button is not enough: the bet must also have left 0 before the tap.
  for (int step = 0; step < 100 && guest.hub()["currentBet"].get<int>() == 0; ++step) {
    guest.advance(100);
  }
  guest.tapVisible("spin");
  // Moves on first, so the wait below does not simply match the button as it was before the tap.
  guest.advance(100);
  ASSERT_TRUE(guest.waitFor("spin", "enabled").is_object());
  EXPECT_EQ(
      countOf(db, "SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'spin.bet'", userId),
      1);
  EXPECT_EQ(guest.quit(), 0);
}

}  // namespace
}  // namespace quintara::testing
