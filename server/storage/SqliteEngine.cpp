#include "server/storage/SqliteEngine.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "server/storage/DatabaseError.h"
#include "server/storage/SqliteStatement.h"

namespace quintara::server {

namespace {

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what) {
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw DatabaseError(db != nullptr ? sqlite3_extended_errcode(db) : rc, what + ": " + message);
}

// In the order of TransactionStep. IMMEDIATE takes the write lock at once, so a transaction
// never fails half-way on a lock.
constexpr std::array<const char*, 6> kSteps = {
    "BEGIN IMMEDIATE",  "COMMIT",         "ROLLBACK",
    "SAVEPOINT nested", "RELEASE nested", "ROLLBACK TO nested",
};

}  // namespace

SqliteEngine::SqliteEngine(const std::filesystem::path& file) : file_(file) {
  const int rc =
      sqlite3_open_v2(file.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    try {
      fail(db_, rc, "cannot open database " + file.string());
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_handler(db_, &SqliteEngine::retrySoon, nullptr);
  try {
    // journal_mode answers with a row, so it goes through a statement; on a file that is not a
    // database this is where it shows.
    // Small pages: a request changes a few rows in a few pages, and every changed page goes to
    // the log whole. Takes effect only on a new file.
    executeScript("PRAGMA page_size=1024");
    SqliteStatement journal(db_, "PRAGMA journal_mode=WAL");
    run(journal);
    executeScript(
        "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA journal_size_limit=67108864;");
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
      steps_[i] = std::make_unique<SqliteStatement>(db_, kSteps[i]);
    }
  } catch (...) {
    for (auto& step : steps_) {
      step.reset();
    }
    sqlite3_close(db_);
    throw;
  }
}

SqliteEngine::~SqliteEngine() {
  for (auto& step : steps_) {
    step.reset();
  }
  sqlite3_close(db_);
}

int SqliteEngine::retrySoon(void*, int attempts) {
  if (attempts >= 50000) {
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

std::unique_ptr<Statement> SqliteEngine::prepare(std::string_view sql) {
  return std::make_unique<SqliteStatement>(db_, sql);
}

void SqliteEngine::executeScript(const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const std::string message = error != nullptr ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DatabaseError(sqlite3_extended_errcode(db_), "script failed: " + message);
  }
}

int SqliteEngine::changes() const {
  return sqlite3_changes(db_);
}

void SqliteEngine::run(Statement& statement) {
  try {
    while (statement.step()) {
    }
  } catch (...) {
    statement.reset();
    throw;
  }
  statement.reset();
}

void SqliteEngine::transaction(TransactionStep step) {
  run(*steps_[static_cast<std::size_t>(step)]);
}

bool SqliteEngine::inTransaction() const {
  return sqlite3_get_autocommit(db_) == 0;
}

void SqliteEngine::setAutoCheckpoint(int frames) {
  executeScript("PRAGMA wal_autocheckpoint=" + std::to_string(std::max(frames, 0)));
}

void SqliteEngine::onLogGrowth(std::function<void(int frames)> growth) {
  logGrowth_ = std::move(growth);
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int frames) -> int {
        static_cast<SqliteEngine*>(self)->logGrowth_(frames);
        return SQLITE_OK;
      },
      this);
}

}  // namespace quintara::server
