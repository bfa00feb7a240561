/*
 * Runs chip movements against a real database on both storage engines, covering one account's
 * rules, reopening the file and several connections at once. Each account starts through newGuest,
 * whose starting chips are themselves a ledger row, so a player has one row before any test moves
 * chips. The tests compare the stored balances, the ledger rows and what audit() reports, which
 * have to agree. The schema has to be migrated before the first account is made.
 */
#include "server/storage/Ledger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <map>
#include <random>

#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Migrations.h"
#include "server/storage/Transaction.h"
#include "tests/server/support/BackendTest.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;

std::int64_t newGuest(Database& db, std::string_view device, std::int64_t chips) {
  return AccountStore(db)
      .findOrCreateGuest(device, NewAccount{.displayName = "Guest"}, chips, kNow)
      .account.id;
}

std::int64_t ledgerRows(Database& db) {
  // COUNT(*) without grouping yields exactly one row, even for an empty table, so the result of
  // next() needs no check.
  auto q = db.query("SELECT COUNT(*) FROM ledger");
  q.next();
  return q.int64(0);
}

class LedgerTest : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp returns only from that function. Without this test the code below
    // would use a database that was never opened.
    if (IsSkipped()) {
      return;
    }
    // Borrowed from the base class, which owns the connection and closes it in TearDown.
    db_ = &db();
    migrate(*db_);
    alice_ = newGuest(*db_, "alice-device", 1000);
  }

  Database* db_ = nullptr;
  std::int64_t alice_ = 0;
};

TEST_P(LedgerTest, AMovementChangesTheBalanceAndIsRecorded) {
  Ledger ledger(*db_);
  EXPECT_EQ(ledger.move(alice_, -300, "spin.bet", "tier 1", kNow), 700);
  EXPECT_EQ(ledger.move(alice_, 50, "spin.win", "", kNow + 1), 750);
  EXPECT_EQ(ledger.balance(alice_), 750);
  const auto history = ledger.history(alice_, 10);
  // Newest first: the win at index 0, the bet at 1, and at 2 the starting chips that newGuest
  // recorded.
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].delta, 50);
  EXPECT_EQ(history[0].balanceAfter, 750);
  EXPECT_EQ(history[0].reason, "spin.win");
  EXPECT_EQ(history[1].reference, "tier 1");
  EXPECT_EQ(history[2].reason, ledger_reason::kStartingChips);
  EXPECT_EQ(history[2].delta, 1000);
  EXPECT_TRUE(ledger.audit().empty());
}

TEST_P(LedgerTest, AFailureLaterInTheRequestUndoesBalanceAndRowTogether) {
  const std::int64_t rows = ledgerRows(*db_);
  try {
    // The throw leaves this scope before any commit(), so the destructor of `request` has to undo
    // both the new balance and its row.
    Transaction request(*db_);
    Ledger(*db_).move(alice_, -400, "spin.bet", "", kNow);
    throw std::runtime_error("the handler fails after the debit");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Ledger(*db_).balance(alice_), 1000);
  EXPECT_EQ(ledgerRows(*db_), rows);
}

TEST_P(LedgerTest, RefusedMovementsChangeNothing) {
  Ledger ledger(*db_);
  // Fills the balance to the exact limit: 1000 + (max - 1000) = max, so a single further chip
  // overflows.
  ledger.move(alice_, std::numeric_limits<std::int64_t>::max() - 1000, "test.fill", "", kNow);
  const std::int64_t before = ledger.balance(alice_);
  const std::int64_t rows = ledgerRows(*db_);

  // One chip more than she has. With `before` at the maximum this is the smallest 64-bit value, so
  // the argument itself does not overflow.
  EXPECT_THROW(ledger.move(alice_, -before - 1, "spin.bet", "", kNow), InsufficientChips);
  EXPECT_THROW(ledger.move(alice_, 1, "spin.win", "", kNow), std::overflow_error);
  EXPECT_THROW(ledger.move(alice_, 1, "", "", kNow), std::invalid_argument);
  // Alice's is the only account in this fresh database, so the shifted id belongs to nobody.
  EXPECT_THROW(ledger.move(alice_ + 1000, 1, "spin.win", "", kNow), std::out_of_range);
  // A movement of zero is no error: it returns the current balance and adds no row, as the count
  // below confirms.
  EXPECT_EQ(ledger.move(alice_, 0, "spin.win", "", kNow), before);

  EXPECT_EQ(ledger.balance(alice_), before);
  EXPECT_EQ(ledgerRows(*db_), rows);
}

TEST_P(LedgerTest, AuditFindsABalanceChangedBehindTheLedger) {
  const std::int64_t bob = newGuest(*db_, "bob-device", 10);
  // Bypasses the ledger: Bob now holds 11 chips while his movements add up to 10. Alice still
  // matches hers and must not be listed.
  db_->execute("UPDATE balances SET chips = chips + 1 WHERE user_id = ?1", bob);
  EXPECT_EQ(Ledger(*db_).audit(), std::vector<std::int64_t>{bob});
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerTest, testing::kBothBackends, testing::backendParamName);

class LedgerPersistence : public testing::BackendTest {};

TEST_P(LedgerPersistence, ChipsAreConservedAcrossCloseAndReopen) {
  // BackendTest gives SQLite a file here, not memory, so the chips can outlive the connection that
  // wrote them.
  const std::string file = location();
  std::vector<std::int64_t> players;
  std::map<std::int64_t, std::int64_t> balances;
  constexpr std::int64_t kStart = 5000;
  {
    Database db(file);
    migrate(db);
    for (int i = 0; i < 5; ++i) {
      players.push_back(newGuest(db, "device-" + std::to_string(i), kStart));
    }
    // Transfers between players, each one request: some are refused half-way (the debit went
    // through, the credit target is missing), and must leave no trace.
    std::mt19937 random(7);
    Ledger ledger(db);
    for (int i = 0; i < 500; ++i) {
      // Both players are drawn from the same list and may be the same one, in which case the debit
      // and the credit cancel out.
      const std::int64_t from = players[random() % players.size()];
      const bool broken = random() % 5 == 0;
      const std::int64_t to = broken ? -1 : players[random() % players.size()];
      const std::int64_t amount = random() % 3000;
      try {
        // Declared inside the try, so a refused request is rolled back before the next turn of the
        // loop begins.
        Transaction request(db);
        ledger.move(from, -amount, "test.send", "", kNow + i);
        ledger.move(to, amount, "test.receive", "", kNow + i);
        request.commit();
      } catch (const std::exception&) {
      }
    }
    for (const std::int64_t p : players) {
      balances[p] = ledger.balance(p);
    }
    // Transfers only shift chips around, so the total stays 5 * 5000 = 25000 however many were
    // refused.
    EXPECT_EQ(ledger.totalChips(), kStart * 5);
  }
  Database db(file);
  // Zero migrations applied: the schema version was stored along with the data.
  EXPECT_EQ(migrate(db), 0);
  Ledger ledger(db);
  for (const std::int64_t p : players) {
    EXPECT_EQ(ledger.balance(p), balances[p]) << "player " << p;
  }
  EXPECT_EQ(ledger.totalChips(), kStart * 5);
  EXPECT_TRUE(ledger.audit().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerPersistence, testing::kBothBackends,
                         testing::backendParamName);

// Several servers on one database: each thread is one, with its own connection, moving chips
// between the same few players at once.
class LedgerConcurrency : public testing::BackendTest {};

TEST_P(LedgerConcurrency, ConcurrentTransfersKeepEveryBalanceEqualToItsMovements) {
  migrate(db());
  constexpr std::int64_t kStart = 1000;
  constexpr int kThreads = 4;
  constexpr int kRequests = 80;
  std::vector<std::int64_t> players;
  for (int i = 0; i < 4; ++i) {
    players.push_back(newGuest(db(), "device-" + std::to_string(i), kStart));
  }
  std::atomic<int> rowsWritten{0};
  std::atomic<int> refused{0};
  const std::vector<std::string> errors = onConnections(kThreads, [&](Database& own, int t) {
    Ledger ledger(own);
    // A seed per thread (100 to 103) gives each server its own sequence of transfers, repeatable
    // from run to run.
    std::mt19937 random(100 + t);
    for (int i = 0; i < kRequests; ++i) {
      const std::int64_t from = players[random() % players.size()];
      const std::int64_t to = players[random() % players.size()];
      // From 1 to 400, never 0: a zero movement writes no row, and the count of two rows per
      // transfer would be wrong.
      const std::int64_t amount = 1 + random() % 400;
      const std::string reference = std::to_string(t) + ":" + std::to_string(i);
      try {
        Transaction::run(own, [&] {
          ledger.move(from, -amount, "test.send", reference, kNow + i);
          ledger.move(to, amount, "test.receive", reference, kNow + i);
        });
        // Reached only when run() returned without throwing, so refused transfers add nothing
        // here.
        rowsWritten += 2;
      } catch (const InsufficientChips&) {
        // Only a lack of chips is expected. Another exception ends this thread's loop and comes
        // back in `errors`.
        ++refused;
      }
    }
  });
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  Ledger ledger(db());
  EXPECT_TRUE(ledger.audit().empty());
  EXPECT_EQ(ledger.totalChips(), kStart * static_cast<std::int64_t>(players.size()));
  // Every committed transfer left exactly its two rows, and no refused one left any.
  EXPECT_EQ(ledgerRows(db()), static_cast<std::int64_t>(players.size()) + rowsWritten.load());
  // Each of the 4 * 80 = 320 requests either committed two rows or was refused. One that ended in
  // another way would break the sum.
  EXPECT_EQ(rowsWritten.load() / 2 + refused.load(), kThreads * kRequests);
  for (const std::int64_t p : players) {
    // Had two servers computed from the same old balance, the newest row and the stored balance
    // could differ. The starting chips guarantee at least one row.
    const auto last = ledger.history(p, 1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].balanceAfter, ledger.balance(p)) << "player " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LedgerConcurrency, testing::kBothBackends,
                         testing::backendParamName);

}  // namespace
}  // namespace quintara::server
