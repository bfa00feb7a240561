#include "server/storage/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "server/storage/DatabaseError.h"

namespace quintara::server {

namespace {

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what) {
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw DatabaseError(db != nullptr ? sqlite3_extended_errcode(db) : rc, what + ": " + message);
}

}  // namespace

Database::Database(const std::filesystem::path& file) : file_(file) {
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
  sqlite3_busy_handler(db_, &Database::retrySoon, nullptr);
  try {
    // journal_mode answers with a row, so it goes through a statement; on a file that is not a
    // database this is where it shows.
    // Small pages: a request changes a few rows in a few pages, and every changed page goes to
    // the log whole. Takes effect only on a new file.
    executeScript("PRAGMA page_size=1024");
    query("PRAGMA journal_mode=WAL").run();
    executeScript(
        "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA journal_size_limit=67108864;");
  } catch (...) {
    cache_.clear();
    sqlite3_close(db_);
    throw;
  }
}

int Database::retrySoon(void*, int attempts) {
  if (attempts >= 50000) {
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

Database::~Database() {
  cache_.clear();
  sqlite3_close(db_);
}

void Database::executeScript(const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const std::string message = error != nullptr ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DatabaseError(sqlite3_extended_errcode(db_), "script failed: " + message);
  }
}

void Database::setAutoCheckpoint(int frames) {
  executeScript("PRAGMA wal_autocheckpoint=" + std::to_string(std::max(frames, 0)));
}

void Database::onLogGrowth(std::function<void(int frames)> growth) {
  logGrowth_ = std::move(growth);
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int frames) -> int {
        static_cast<Database*>(self)->logGrowth_(frames);
        return SQLITE_OK;
      },
      this);
}

std::int64_t Database::lastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
  return sqlite3_changes(db_);
}

Statement& Database::statement(std::string_view sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    it = cache_.emplace(std::string(sql), std::make_unique<Statement>(db_, sql)).first;
  }
  return *it->second;
}

}  // namespace quintara::server
