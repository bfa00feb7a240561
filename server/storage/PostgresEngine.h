#pragma once
// A PostgreSQL connection (libpq) for servers that share one database. Transactions are
// SERIALIZABLE: concurrent requests of several servers behave as if they ran one after another,
// and the one that cannot is rolled back with SQLSTATE 40001 for Transaction::run to run again.
// Statements outside a transaction run on their own, at READ COMMITTED.

#include <string>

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
  std::string nextStatementName();
  void setChanges(int changes) { changes_ = changes; }
  // Throws the DatabaseError of a failed result (and frees it), remembering its SQLSTATE.
  [[noreturn]] void fail(pg_result* result, const std::string& what);

 private:
  // Runs SQL without parameters; throws DatabaseError.
  void run(const char* sql, const std::string& what);

  pg_conn* conn_ = nullptr;
  std::string location_;
  int changes_ = 0;
  long long statements_ = 0;
  // The SQLSTATE of the last failure: the reason a spoiled transaction cannot commit.
  std::string lastFailure_;
};

}  // namespace quintara::server
