#include "server/storage/WalCheckpointer.h"

#include <gtest/gtest.h>

#include "server/storage/Database.h"
#include "server/storage/SqliteEngine.h"
#include "server/storage/Transaction.h"
#include "tests/server/support/TempDir.h"

namespace quintara::server {
namespace {

TEST(WalCheckpointer, CopiesTheLogSoThatTheWriterCanRestartIt) {
  testing::TempDir dir;
  const auto file = dir / "wal.db";
  Database db(file);
  db.sqlite()->setAutoCheckpoint(0);
  db.executeScript("CREATE TABLE t (v INTEGER)");
  for (int i = 0; i < 200; ++i) {
    Transaction t(db);
    db.execute("INSERT INTO t (v) VALUES (?1)", i);
    t.commit();
  }
  std::vector<std::string> errors;
  // A long interval: only the explicit checkpoints below run while the test looks.
  WalCheckpointer checkpointer(file, std::chrono::hours(1), 1,
                               [&](const std::string& e) { errors.push_back(e); });
  const auto first = checkpointer.checkpointNow();
  EXPECT_GE(first.logFrames, 200);
  EXPECT_EQ(first.copiedFrames, first.logFrames);

  // The next write starts the log over, as it is all in the database file now.
  db.execute("INSERT INTO t (v) VALUES (?1)", 200);
  const auto second = checkpointer.checkpointNow();
  EXPECT_LT(second.logFrames, 10);
  EXPECT_EQ(second.copiedFrames, second.logFrames);

  auto q = db.query("SELECT COUNT(*), SUM(v) FROM t");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.int64(0), 201);
  EXPECT_EQ(q.int64(1), 200 * 201 / 2);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace quintara::server
