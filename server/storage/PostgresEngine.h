#pragma once
// A PostgreSQL connection (libpq) for servers that share one database. Transactions are
// SERIALIZABLE: concurrent requests of several servers behave as if they ran one after another,
// and the one that cannot is rolled back with SQLSTATE 40001 for Transaction::run to run again.
// Statements outside a transaction run on their own, at READ COMMITTED.
//
// Every statement is a round trip on the game thread, so the transaction steps that need no
// answer (BEGIN, SAVEPOINT, RELEASE) wait and travel with the next statement in one pipeline
// (or with the COMMIT): a nested Transaction costs no round trip of its own, and one whose work
// ran nothing costs nothing.

#include <string>
#include <vector>

#include "server/storage/DatabaseEngine.h"

struct pg_conn;
struct pg_result;

namespace quintara::server {

class PostgresEngine final : public DatabaseEngine {
 public:
  // `url`: "postgresql://user[:password]@host[:port]/database[?options]". Throws DatabaseError
  // when the server cannot be reached or refuses the connection.
  explicit PostgresEngine(const std::string& url);
  ~PostgresEngine() override;
  PostgresEngine(const PostgresEngine&) = delete;
  PostgresEngine& operator=(const PostgresEngine&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Postgres; }
  std::unique_ptr<Statement> prepare(std::string_view sql) override;
  void executeScript(const std::string& sql) override;
  int changes() const override { return changes_; }
  void transaction(TransactionStep step) override;
  bool inTransaction() const override;
  std::string location() const override { return location_; }

  // The URL with its password replaced by "***".
  static std::string withoutPassword(std::string_view url);

  // For PostgresStatement.
  pg_conn* connection() { return conn_; }
  // PQexecPrepared after the waiting transaction steps, in one round trip. A failed step throws
  // its DatabaseError; the statement's own result, failed or not, is the caller's.
  pg_result* execPrepared(const char* name, int count, const char* const* values,
                          const int* lengths, const int* formats);
  std::string nextStatementName();
  void setChanges(int changes) { changes_ = changes; }
  // Throws the DatabaseError of a failed result (and frees it), remembering its SQLSTATE.
  [[noreturn]] void fail(pg_result* result, const std::string& what);

 private:
  // Runs SQL without parameters; throws DatabaseError.
  void run(const char* sql, const std::string& what);
  // The steps that wait for the next statement (BEGIN, RELEASE, SAVEPOINT), as SQL; marks them
  // sent.
  std::vector<std::string> takeWaiting();
  // Forgets the transaction (after its end).
  void closeTransaction();

  pg_conn* conn_ = nullptr;
  std::string location_;
  int changes_ = 0;
  long long statements_ = 0;
  // The open transaction as the code sees it; what of it the server has seen: BEGIN, and for
  // each open savepoint (named by its depth, "s1"...) whether it was sent; the sent savepoints
  // already closed whose RELEASE still waits.
  bool open_ = false;
  bool beginSent_ = false;
  std::vector<bool> savepointsSent_;
  std::vector<std::size_t> releasesWaiting_;
  // The SQLSTATE of the last failure: the reason a spoiled transaction cannot commit.
  std::string lastFailure_;
};

}  // namespace quintara::server
