#include "server/storage/Database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "server/storage/DatabaseError.h"
#include "server/storage/SqliteEngine.h"
#include "server/storage/Transaction.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  DatabaseTest() : db_(dir_ / "test.db") {
    db_.executeScript("CREATE TABLE t (k TEXT PRIMARY KEY, v INTEGER NOT NULL)");
  }

  std::optional<std::int64_t> value(std::string_view key) {
    auto q = db_.query("SELECT v FROM t WHERE k = ?1", key);
    if (!q.next()) {
      return std::nullopt;
    }
    return q.int64(0);
  }

  testing::TempDir dir_;
  Database db_;
};

TEST_F(DatabaseTest, OpensInWalMode) {
  auto q = db_.query("PRAGMA journal_mode");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text(0), "wal");
}

TEST_F(DatabaseTest, ParametersAreDataNeverSql) {
  const std::string hostile = "x'); DROP TABLE t; --";
  db_.execute("INSERT INTO t (k, v) VALUES (?1, ?2)", hostile, 7);
  EXPECT_EQ(value(hostile), 7);
  EXPECT_EQ(db_.changes(), 1);
}

TEST_F(DatabaseTest, AStatementInUseCannotBeRunAgainInside) {
  db_.execute("INSERT INTO t (k, v) VALUES ('a', 1)");
  auto outer = db_.query("SELECT v FROM t WHERE k = ?1", "a");
  ASSERT_TRUE(outer.next());
  EXPECT_THROW(db_.query("SELECT v FROM t WHERE k = ?1", "a"), std::logic_error);
  EXPECT_EQ(outer.int64(0), 1);
}

TEST_F(DatabaseTest, AFailedStatementCanRunAgain) {
  db_.execute("INSERT INTO t (k, v) VALUES (?1, ?2)", "a", 1);
  try {
    db_.execute("INSERT INTO t (k, v) VALUES (?1, ?2)", "a", 2);
    FAIL() << "duplicate key accepted";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.isConstraint()) << e.what();
  }
  db_.execute("INSERT INTO t (k, v) VALUES (?1, ?2)", "b", 3);
  EXPECT_EQ(value("b"), 3);
}

TEST_F(DatabaseTest, TransactionCommitsOrRollsBackAsAWhole) {
  {
    Transaction t(db_);
    db_.execute("INSERT INTO t (k, v) VALUES ('kept', 1)");
    t.commit();
  }
  {
    Transaction t(db_);
    db_.execute("INSERT INTO t (k, v) VALUES ('dropped', 1)");
  }
  try {
    Transaction t(db_);
    db_.execute("UPDATE t SET v = 2 WHERE k = 'kept'");
    throw std::runtime_error("handler failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(value("kept"), 1);
  EXPECT_EQ(value("dropped"), std::nullopt);
  EXPECT_EQ(db_.transactionDepth(), 0);
}

TEST_F(DatabaseTest, InnerTransactionsAreSavepoints) {
  Transaction outer(db_);
  db_.execute("INSERT INTO t (k, v) VALUES ('outer', 1)");
  {
    Transaction inner(db_);
    db_.execute("INSERT INTO t (k, v) VALUES ('inner-dropped', 1)");
  }
  {
    Transaction inner(db_);
    db_.execute("INSERT INTO t (k, v) VALUES ('inner-kept', 1)");
    inner.commit();
  }
  EXPECT_EQ(value("inner-dropped"), std::nullopt);
  EXPECT_EQ(value("inner-kept"), 1);
  outer.commit();
  EXPECT_EQ(value("outer"), 1);
  EXPECT_EQ(value("inner-kept"), 1);
}

TEST_F(DatabaseTest, OuterRollbackUndoesCommittedInnerWork) {
  {
    Transaction outer(db_);
    Transaction inner(db_);
    db_.execute("INSERT INTO t (k, v) VALUES ('inner', 1)");
    inner.commit();
  }
  EXPECT_EQ(value("inner"), std::nullopt);
}

TEST_F(DatabaseTest, EveryCommitReportsTheLengthOfTheLog) {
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
