#include "server/storage/Database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/storage/DatabaseError.h"
#include "server/storage/PostgresEngine.h"
#include "server/storage/PostgresStatement.h"
#include "server/storage/SqliteEngine.h"
#include "server/storage/Transaction.h"
#include "tests/server/support/BackendTest.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

class DatabaseTest : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    db_ = &db();
    db_->executeScript("CREATE TABLE t (k TEXT PRIMARY KEY, v BIGINT NOT NULL)");
  }

  std::optional<std::int64_t> value(std::string_view key) {
    auto q = db_->query("SELECT v FROM t WHERE k = ?1", key);
    if (!q.next()) {
      return std::nullopt;
    }
    return q.int64(0);
  }

  Database* db_ = nullptr;
};

TEST_P(DatabaseTest, ParametersAreDataNeverSql) {
  const std::string hostile = "x'); DROP TABLE t; --";
  db_->execute("INSERT INTO t (k, v) VALUES (?1, ?2)", hostile, 7);
  EXPECT_EQ(value(hostile), 7);
  EXPECT_EQ(db_->changes(), 1);
}

TEST_P(DatabaseTest, AStatementInUseCannotBeRunAgainInside) {
  db_->execute("INSERT INTO t (k, v) VALUES ('a', 1)");
  auto outer = db_->query("SELECT v FROM t WHERE k = ?1", "a");
  ASSERT_TRUE(outer.next());
  EXPECT_THROW(db_->query("SELECT v FROM t WHERE k = ?1", "a"), std::logic_error);
  EXPECT_EQ(outer.int64(0), 1);
}

TEST_P(DatabaseTest, AFailedStatementCanRunAgain) {
  db_->execute("INSERT INTO t (k, v) VALUES (?1, ?2)", "a", 1);
  try {
    db_->execute("INSERT INTO t (k, v) VALUES (?1, ?2)", "a", 2);
    FAIL() << "duplicate key accepted";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.isConstraint()) << e.what();
  }
  db_->execute("INSERT INTO t (k, v) VALUES (?1, ?2)", "b", 3);
  EXPECT_EQ(value("b"), 3);
}

TEST_P(DatabaseTest, TransactionCommitsOrRollsBackAsAWhole) {
  {
    Transaction t(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('kept', 1)");
    t.commit();
  }
  {
    Transaction t(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('dropped', 1)");
  }
  try {
    Transaction t(*db_);
    db_->execute("UPDATE t SET v = 2 WHERE k = 'kept'");
    throw std::runtime_error("handler failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(value("kept"), 1);
  EXPECT_EQ(value("dropped"), std::nullopt);
  EXPECT_EQ(db_->transactionDepth(), 0);
}

TEST_P(DatabaseTest, InnerTransactionsAreSavepoints) {
  Transaction outer(*db_);
  db_->execute("INSERT INTO t (k, v) VALUES ('outer', 1)");
  {
    Transaction inner(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('inner-dropped', 1)");
  }
  {
    Transaction inner(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('inner-kept', 1)");
    inner.commit();
  }
  EXPECT_EQ(value("inner-dropped"), std::nullopt);
  EXPECT_EQ(value("inner-kept"), 1);
  outer.commit();
  EXPECT_EQ(value("outer"), 1);
  EXPECT_EQ(value("inner-kept"), 1);
}

TEST_P(DatabaseTest, OuterRollbackUndoesCommittedInnerWork) {
  {
    Transaction outer(*db_);
    Transaction inner(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('inner', 1)");
    inner.commit();
  }
  EXPECT_EQ(value("inner"), std::nullopt);
}

TEST_P(DatabaseTest, SavepointsAtEveryDepthUndoOnlyTheirOwnWork) {
  {
    Transaction outer(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('a', 1)");
    {
      Transaction dropped(*db_);
      { Transaction empty(*db_); }
      {
        Transaction emptyKept(*db_);
        emptyKept.commit();
      }
      db_->execute("INSERT INTO t (k, v) VALUES ('b', 1)");
      {
        Transaction inner(*db_);
        db_->execute("INSERT INTO t (k, v) VALUES ('c', 1)");
        inner.commit();
      }
      {
        Transaction innerDropped(*db_);
        db_->execute("INSERT INTO t (k, v) VALUES ('d', 1)");
      }
      EXPECT_EQ(value("c"), 1);
      EXPECT_EQ(value("d"), std::nullopt);
    }
    {
      Transaction kept(*db_);
      {
        Transaction deeper(*db_);
        db_->execute("INSERT INTO t (k, v) VALUES ('e', 1)");
        deeper.commit();
      }
      kept.commit();
    }
    db_->execute("INSERT INTO t (k, v) VALUES ('f', 1)");
    outer.commit();
  }
  Database other(location());
  std::vector<std::string> keys;
  auto q = other.query("SELECT k FROM t ORDER BY k");
  while (q.next()) {
    keys.push_back(q.text(0));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "e", "f"}));
}

TEST_P(DatabaseTest, OtherConnectionsSeeATransactionOnlyOnceItCommits) {
  Database other(location());
  const auto seen = [&](std::string_view key) {
    auto q = other.query("SELECT 1 FROM t WHERE k = ?1", key);
    return q.next();
  };
  {
    Transaction t(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('rolled-back', 1)");
    EXPECT_FALSE(seen("rolled-back"));
  }
  EXPECT_FALSE(seen("rolled-back"));
  {
    Transaction t(*db_);
    {
      Transaction inner(*db_);
      db_->execute("INSERT INTO t (k, v) VALUES ('committed', 1)");
      inner.commit();
    }
    EXPECT_FALSE(seen("committed"));
    t.commit();
  }
  EXPECT_TRUE(seen("committed"));
}

TEST_P(DatabaseTest, ATransactionThatRanNothingLeavesNoneOpen) {
  { Transaction dropped(*db_); }
  {
    Transaction committed(*db_);
    {
      Transaction inner(*db_);
      inner.commit();
    }
    committed.commit();
  }
  Transaction::run(*db_, [] {});
  EXPECT_EQ(db_->transactionDepth(), 0);
  // Outside a transaction a statement stands alone: another connection sees it at once.
  db_->execute("INSERT INTO t (k, v) VALUES ('alone', 1)");
  Database other(location());
  auto q = other.query("SELECT v FROM t WHERE k = 'alone'");
  EXPECT_TRUE(q.next());
}

TEST_P(DatabaseTest, ValuesComeBackAsTheyWereBound) {
  db_->executeScript("CREATE TABLE r (n BIGINT, x TEXT, b BYTEA, d DOUBLE PRECISION)");
  struct Case {
    std::int64_t n;
    std::string x;
    std::vector<std::uint8_t> b;
    double d;
  };
  const std::vector<Case> cases = {
      {std::numeric_limits<std::int64_t>::max(), "", {}, 0.0},
      {std::numeric_limits<std::int64_t>::min(),
       "it's \"quoted\" ?1 $1 -- not a comment",
       {0x00, 0xff, 0x5c, 0x78},
       -1.5},
      {-1, "Ünïcödé ✓", {0x00}, 0.99},
      {0, std::string(5000, 'z'), std::vector<std::uint8_t>(3000, 0xab), 1e300},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    db_->execute("INSERT INTO r (n, x, b, d) VALUES (?1, ?2, ?3, ?4)", cases[i].n, cases[i].x,
                 cases[i].b, cases[i].d);
  }
  auto q = db_->query("SELECT n, x, b, d FROM r ORDER BY n");
  std::vector<Case> sorted = cases;
  std::sort(sorted.begin(), sorted.end(), [](const Case& a, const Case& b) { return a.n < b.n; });
  for (const Case& expected : sorted) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.int64(0), expected.n);
    EXPECT_EQ(q.text(1), expected.x);
    EXPECT_EQ(q.blob(2), expected.b) << "row " << expected.n;
    EXPECT_DOUBLE_EQ(q.real(3), expected.d);
    EXPECT_FALSE(q.isNull(2));
  }
  EXPECT_FALSE(q.next());
}

TEST_P(DatabaseTest, NullsBindAndReadAsNull) {
  db_->executeScript("CREATE TABLE r (n BIGINT, x TEXT)");
  db_->execute("INSERT INTO r (n, x) VALUES (?1, ?2)", std::optional<std::int64_t>(),
               std::optional<std::string>("set"));
  db_->execute("INSERT INTO r (n, x) VALUES (?1, ?2)", std::optional<std::int64_t>(4),
               std::nullopt);
  auto q = db_->query("SELECT n, x, n IS NULL FROM r ORDER BY x IS NULL");
  ASSERT_TRUE(q.next());
  EXPECT_TRUE(q.isNull(0));
  EXPECT_EQ(q.int64(0), 0);
  EXPECT_EQ(q.text(1), "set");
  EXPECT_EQ(q.int64(2), 1) << "a truth value reads as 1";
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.int64(0), 4);
  EXPECT_TRUE(q.isNull(1));
  EXPECT_EQ(q.int64(2), 0);
}

TEST_P(DatabaseTest, NumberedAndBareParametersBindInOrder) {
  db_->execute("INSERT INTO t (k, v) VALUES (?, ?)", "a", 1);
  db_->execute("INSERT INTO t (k, v) VALUES (?2, ?1)", 2, "b");
  // ?2 twice, and a '?' inside a literal that is no parameter. (PostgreSQL infers a
  // parameter's type from its context, so an expression needs one side that is not a parameter.)
  db_->execute("INSERT INTO t (k, v) VALUES (?1 || '?', ?2 + 1 + ?2)", "c", 3);
  EXPECT_EQ(value("a"), 1);
  EXPECT_EQ(value("b"), 2);
  EXPECT_EQ(value("c?"), 7);
}

TEST_P(DatabaseTest, ChangesCountsTheRowsOfTheLastStatement) {
  db_->execute("INSERT INTO t (k, v) VALUES ('a', 1), ('b', 1), ('c', 2)");
  EXPECT_EQ(db_->execute("UPDATE t SET v = v + 10 WHERE v = ?1", 1), 2);
  EXPECT_EQ(db_->execute("INSERT INTO t (k, v) VALUES ('a', 5) ON CONFLICT DO NOTHING"), 0);
  EXPECT_EQ(db_->execute("DELETE FROM t WHERE k = ?1", "nobody"), 0);
  auto inserted = db_->query("INSERT INTO t (k, v) VALUES (?1, ?2) RETURNING v * 2", "d", 21);
  ASSERT_TRUE(inserted.next());
  EXPECT_EQ(inserted.int64(0), 42);
}

TEST_P(DatabaseTest, OnlyOneStatementMayBePrepared) {
  EXPECT_THROW(db_->query("SELECT 1; SELECT 2"), DatabaseError);
  EXPECT_THROW(db_->query("SELECT nothing FROM nowhere"), DatabaseError);
  // The failed preparations leave the connection usable.
  db_->execute("INSERT INTO t (k, v) VALUES ('a', 1)");
  EXPECT_EQ(value("a"), 1);
}

TEST_P(DatabaseTest, AFailureCaughtInsideATransactionIsNeverCommittedSilently) {
  db_->execute("INSERT INTO t (k, v) VALUES ('a', 1)");
  const auto attempt = [&] {
    Transaction t(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('b', 2)");
    try {
      db_->execute("INSERT INTO t (k, v) VALUES ('a', 3)");
    } catch (const DatabaseError& e) {
      EXPECT_TRUE(e.isConstraint()) << e.what();
    }
    t.commit();
  };
  if (onPostgres()) {
    // PostgreSQL spoils the whole transaction at a failed statement: its commit must fail, not
    // quietly roll back.
    EXPECT_THROW(attempt(), DatabaseError);
    EXPECT_EQ(value("b"), std::nullopt);
  } else {
    // SQLite undoes the failed statement alone.
    attempt();
    EXPECT_EQ(value("b"), 2);
  }
  EXPECT_EQ(db_->transactionDepth(), 0);
  db_->execute("INSERT INTO t (k, v) VALUES ('c', 4)");
  EXPECT_EQ(value("c"), 4);
}

TEST_P(DatabaseTest, ANestedTransactionUndoesItsFailedStatementAlone) {
  Transaction outer(*db_);
  db_->execute("INSERT INTO t (k, v) VALUES ('a', 1)");
  try {
    Transaction inner(*db_);
    db_->execute("INSERT INTO t (k, v) VALUES ('a', 2)");
    inner.commit();
  } catch (const DatabaseError&) {
  }
  db_->execute("INSERT INTO t (k, v) VALUES ('b', 2)");
  outer.commit();
  EXPECT_EQ(value("a"), 1);
  EXPECT_EQ(value("b"), 2);
}

TEST_P(DatabaseTest, RunRepeatsTheWholeWorkOnlyAfterALostRace) {
  struct Case {
    const char* name;
    std::function<void()> firstFailure;
    int expectedRuns;
    bool committed;
  };
  const std::vector<Case> cases = {
      {"serialization failure",
       [] { throw DatabaseError(std::string("40001"), "could not serialize"); }, 2, true},
      {"deadlock", [] { throw DatabaseError(std::string("40P01"), "deadlock detected"); }, 2, true},
      {"constraint", [] { throw DatabaseError(std::string("23505"), "duplicate key"); }, 1, false},
      {"handler error", [] { throw std::runtime_error("handler failed"); }, 1, false},
  };
  for (const Case& c : cases) {
    db_->execute("DELETE FROM t");
    int runs = 0;
    try {
      Transaction::run(*db_, [&] {
        ++runs;
        db_->execute("INSERT INTO t (k, v) VALUES ('k', ?1)", runs);
        if (runs == 1) {
          c.firstFailure();
        }
      });
    } catch (const std::exception&) {
    }
    EXPECT_EQ(runs, c.expectedRuns) << c.name;
    EXPECT_EQ(value("k"), c.committed ? std::optional<std::int64_t>(2) : std::nullopt) << c.name;
    EXPECT_EQ(db_->transactionDepth(), 0) << c.name;
  }
  int runs = 0;
  EXPECT_THROW(Transaction::run(*db_,
                                [&] {
                                  ++runs;
                                  throw DatabaseError(std::string("40001"), "always loses");
                                }),
               DatabaseError);
  EXPECT_EQ(runs, Transaction::kAttempts);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, testing::kBothBackends, testing::backendParamName);

TEST(PostgresPlaceholders, BecomeNumberedOutsideQuotesAndComments) {
  struct Case {
    std::string sql;
    std::string expected;
    int parameters;
  };
  const std::vector<Case> cases = {
      {"SELECT 1", "SELECT 1", 0},
      {"SELECT ?1, ?2, ?1", "SELECT $1, $2, $1", 2},
      {"VALUES (?, ?, ?)", "VALUES ($1, $2, $3)", 3},
      {"VALUES (?3, ?, ?1)", "VALUES ($3, $4, $1)", 4},
      {"SELECT '?1', ?1, 'it''s ?'", "SELECT '?1', $1, 'it''s ?'", 1},
      {"SELECT \"a?\" FROM t WHERE k = ?12", "SELECT \"a?\" FROM t WHERE k = $12", 12},
      {"SELECT ? -- what?\n, ?", "SELECT $1 -- what?\n, $2", 2},
      {"SELECT /* ? */ ?", "SELECT /* ? */ $1", 1},
      {"SELECT 'unterminated ?", "SELECT 'unterminated ?", 0},
  };
  for (const Case& c : cases) {
    int parameters = -1;
    EXPECT_EQ(PostgresStatement::translatePlaceholders(c.sql, parameters), c.expected) << c.sql;
    EXPECT_EQ(parameters, c.parameters) << c.sql;
  }
}

TEST(PostgresLocation, NeverShowsThePassword) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://qx@127.0.0.1:5432/game", "postgresql://qx@127.0.0.1:5432/game"},
      {"postgresql://qx:s3cret@db/game", "postgresql://qx:***@db/game"},
      {"postgres://qx:p@ss@db/game", "postgres://qx:***@db/game"},
      {"postgresql://db/game?user=qx&password=s3cret&sslmode=require",
       "postgresql://db/game?user=qx&password=***&sslmode=require"},
      {"postgresql:///game", "postgresql:///game"},
  };
  for (const auto& [url, shown] : cases) {
    EXPECT_EQ(PostgresEngine::withoutPassword(url), shown) << url;
  }
}

TEST(DatabaseOpen, ChoosesTheEngineByTheLocation) {
  testing::TempDir dir;
  EXPECT_EQ(Database(dir / "a.db").dialect(), SqlDialect::Sqlite);
  EXPECT_EQ(Database(":memory:").dialect(), SqlDialect::Sqlite);
  EXPECT_TRUE(Database::isPostgresUrl("postgresql://h/db"));
  EXPECT_TRUE(Database::isPostgresUrl("postgres://h/db"));
  EXPECT_FALSE(Database::isPostgresUrl("data/postgresql.db"));
  // Nothing listens on port 1: the error names the server, not the password.
  try {
    Database db("postgresql://qx:s3cret@127.0.0.1:1/none?connect_timeout=2");
    FAIL() << "connected to nothing";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
  }
}

// What only SQLite has: its journal and its files.
class SqliteDatabaseTest : public ::testing::Test {
 protected:
  SqliteDatabaseTest() : db_(dir_ / "test.db") {
    db_.executeScript("CREATE TABLE t (k TEXT PRIMARY KEY, v INTEGER NOT NULL)");
  }

  testing::TempDir dir_;
  Database db_;
};

TEST_F(SqliteDatabaseTest, OpensInWalMode) {
  auto q = db_.query("PRAGMA journal_mode");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text(0), "wal");
}

TEST_F(SqliteDatabaseTest, EveryCommitReportsTheLengthOfTheLog) {
  std::vector<int> frames;
  db_.sqlite()->onLogGrowth([&](int n) { frames.push_back(n); });
  {
    Transaction t(db_);
    db_.execute("INSERT INTO t (k, v) VALUES ('a', 1)");
    db_.execute("INSERT INTO t (k, v) VALUES ('b', 2)");
    t.commit();
  }
  db_.execute("INSERT INTO t (k, v) VALUES ('c', 3)");
  {
    Transaction dropped(db_);
    db_.execute("INSERT INTO t (k, v) VALUES ('d', 4)");
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_GT(frames[0], 0);
  EXPECT_GT(frames[1], frames[0]);
}

TEST(DatabaseOpen, RefusesAFileThatIsNotADatabase) {
  testing::TempDir dir;
  {
    std::ofstream out(dir / "junk.db");
    out << std::string(4096, 'x');
  }
  EXPECT_THROW(Database(dir / "junk.db"), DatabaseError);
}

TEST(DatabaseOpen, RefusesAMissingDirectory) {
  testing::TempDir dir;
  EXPECT_THROW(Database(dir / "missing" / "db.sqlite"), DatabaseError);
}

}  // namespace
}  // namespace quintara::server
