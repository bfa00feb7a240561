#pragma once
// The server's database: one connection to SQLite (a file, the default) or to PostgreSQL (a
// "postgresql://" URL, for several server instances on one database). Every statement is
// prepared once and cached by its SQL text, so the SQL of the code is the only SQL there is:
// outside input only ever travels as bound parameters. The SQL is written to run on both
// engines; where they differ, code asks dialect().
// Thread: the thread that opened it; not thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/storage/DatabaseEngine.h"
#include "server/storage/Query.h"

namespace quintara::server {

class SqliteEngine;

class Database {
 public:
  // A "postgresql://" (or "postgres://") URL connects to PostgreSQL; anything else is a SQLite
  // file, created when missing (":memory:" a private in-memory database). Throws DatabaseError
  // when the database cannot be opened.
  explicit Database(const std::string& location);
  explicit Database(std::unique_ptr<DatabaseEngine> engine);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  static bool isPostgresUrl(std::string_view location);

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
  // Several statements without parameters (the schema of the code); not cached.
  void executeScript(const std::string& sql) { engine_->executeScript(sql); }

  int changes() const { return engine_->changes(); }
  // How many Transactions are open (0: autocommit).
  int transactionDepth() const { return depth_; }
  SqlDialect dialect() const { return engine_->dialect(); }
  // The file or the URL without its password, for messages.
  std::string location() const { return engine_->location(); }
  // A number of this connection's own for rows that every server adds to (a jackpot pool):
  // each writes its shard, and readers sum them. 0 on SQLite, whose writers take turns anyway;
  // on PostgreSQL drawn from 1..kShards when the connection opens, so that two servers share a
  // shard (and then take turns at it) only by a rare chance, and a tier has at most kShards.
  static constexpr std::int64_t kShards = 1024;
  std::int64_t shard() const { return shard_; }
  // The SQLite connection, for what only SQLite has (its write-ahead log); null on PostgreSQL.
  SqliteEngine* sqlite();

 private:
  friend class Transaction;

  struct SqlHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sql) const {
      return std::hash<std::string_view>()(sql);
    }
  };

  Statement& statement(std::string_view sql);

  // Declared first, so that the cached statements go before their connection.
  std::unique_ptr<DatabaseEngine> engine_;
  std::unordered_map<std::string, std::unique_ptr<Statement>, SqlHash, std::equal_to<>> cache_;
  int depth_ = 0;
  std::int64_t shard_ = 0;
};

}  // namespace quintara::server
