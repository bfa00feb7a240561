#pragma once
// A SQLite connection: WAL journal, synchronous=NORMAL, foreign keys on, small pages. Writers
// take the file's write lock when their transaction begins (BEGIN IMMEDIATE), so transactions
// on one file run one after another and never fail half-way on a lock.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/storage/DatabaseEngine.h"

struct sqlite3;

namespace quintara::server {

class SqliteEngine final : public DatabaseEngine {
 public:
  // Opens the file, creating it when missing; ":memory:" opens a private in-memory database.
  // Throws DatabaseError when the file cannot be opened or is not a database.
  explicit SqliteEngine(const std::filesystem::path& file);
  ~SqliteEngine() override;
  SqliteEngine(const SqliteEngine&) = delete;
  SqliteEngine& operator=(const SqliteEngine&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  std::unique_ptr<Statement> prepare(std::string_view sql) override;
  void executeScript(const std::string& sql) override;
  int changes() const override;
  void transaction(TransactionStep step) override;
  bool inTransaction() const override;
  std::string location() const override { return file_.string(); }

  const std::filesystem::path& file() const { return file_; }

  // The commit that takes the write-ahead log past `frames` copies the log into the database
  // file (and waits for its fsync); 0 never does. SQLite's default is 1000.
  void setAutoCheckpoint(int frames);
  // Instead of checkpoints of its own, every commit tells `growth` how many frames the log now
  // holds (on this thread), for a WalCheckpointer that does the copying elsewhere.
  void onLogGrowth(std::function<void(int frames)> growth);

  // SQLite busy handler for connections of the same file: another connection (the log
  // checkpointer) holds the write lock only for moments, so retry every 100 us rather than in
  // SQLite's default steps of milliseconds, for up to about 5 s.
  static int retrySoon(void* unused, int attempts);

 private:
  void run(Statement& statement);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  // The transaction steps, prepared once: they run around every request.
  std::array<std::unique_ptr<Statement>, 6> steps_;
  std::function<void(int)> logGrowth_;
};

}  // namespace quintara::server
