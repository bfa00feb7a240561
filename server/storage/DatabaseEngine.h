#pragma once
// What the Database needs of a database engine: one connection that prepares statements, runs
// scripts and steps through transactions. SqliteEngine and PostgresEngine are the two there are.
// Not thread-safe: one thread uses a connection.

#include <memory>
#include <string>
#include <string_view>

#include "server/storage/Statement.h"

namespace quintara::server {

// Where the SQL of the two engines differs (the schema, the schema version, the locks of the
// migrations), code asks which one it speaks to.
enum class SqlDialect { Sqlite, Postgres };

enum class TransactionStep {
  Begin,     // the outermost transaction
  Commit,    // of the outermost transaction
  Rollback,  // of the outermost transaction
  Savepoint,
  Release,
  RollbackToSavepoint,
};

class DatabaseEngine {
 public:
  virtual ~DatabaseEngine() = default;

  virtual SqlDialect dialect() const = 0;
  // Throws DatabaseError when the SQL does not compile; `sql` must be one statement, with ?N (or
  // ?) parameters.
  virtual std::unique_ptr<Statement> prepare(std::string_view sql) = 0;
  // Several statements without parameters (the schema of the code).
  virtual void executeScript(const std::string& sql) = 0;
  // Rows changed by the last statement that ran to its end.
  virtual int changes() const = 0;
  // Throws DatabaseError; a failed Commit leaves no transaction open.
  virtual void transaction(TransactionStep step) = 0;
  // True while a transaction is open (also one that a failed statement has spoiled).
  virtual bool inTransaction() const = 0;
  // The database for messages and logs, without credentials.
  virtual std::string location() const = 0;
};

}  // namespace quintara::server
