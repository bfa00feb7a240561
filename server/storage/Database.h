#pragma once
// The server's SQLite database: one connection, WAL journal, synchronous=NORMAL, foreign keys on.
// Every statement is prepared once and cached by its SQL text, so the SQL of the code is the only
// SQL there is: outside input only ever travels as bound parameters.
// Thread: the game thread that opened it; not thread-safe.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/storage/Query.h"
#include "server/storage/Statement.h"

struct sqlite3;

namespace quintara::server {

class Database {
 public:
  // Opens the file, creating it when missing; ":memory:" opens a private in-memory database.
  // Throws DatabaseError when the file cannot be opened or is not a database.
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Binds `args` to the cached statement of `sql`; read the rows from the returned Query.
  template <class... Args>
  Query query(std::string_view sql, const Args&... args) {
    Query q(statement(sql));
    (q.bind(args), ...);
    return q;
  }
  // Runs a statement that returns no rows; returns the number of rows it changed.
  template <class... Args>
  int execute(std::string_view sql, const Args&... args) {
    query(sql, args...).run();
    return changes();
  }
  // Several statements without parameters (the schema and pragmas of the code); not cached.
  void executeScript(const std::string& sql);

  // The commit that takes the write-ahead log past `frames` copies the log into the database
  // file (and waits for its fsync); 0 never does. SQLite's default is 1000.
  void setAutoCheckpoint(int frames);
  // Instead of checkpoints of its own, every commit tells `growth` how many frames the log now
  // holds (on this thread), for a WalCheckpointer that does the copying elsewhere.
  void onLogGrowth(std::function<void(int frames)> growth);

  std::int64_t lastInsertId() const;
  int changes() const;
  // How many Transactions are open (0: autocommit).
  int transactionDepth() const { return depth_; }
  const std::filesystem::path& file() const { return file_; }

  // SQLite busy handler for connections of the same file: another connection (the log
  // checkpointer) holds the write lock only for moments, so retry every 100 us rather than in
  // SQLite's default steps of milliseconds, for up to about 5 s.
  static int retrySoon(void* unused, int attempts);

 private:
  friend class Transaction;

  struct SqlHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sql) const {
      return std::hash<std::string_view>()(sql);
    }
  };

  Statement& statement(std::string_view sql);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Statement>, SqlHash, std::equal_to<>> cache_;
  int depth_ = 0;
  std::function<void(int)> logGrowth_;
};

}  // namespace quintara::server
