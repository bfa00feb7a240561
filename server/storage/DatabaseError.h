#pragma once
// The one exception type of the storage layer: a failed call of the database engine, with its
// code so that callers can tell a broken constraint (a refused write) or a lost race with another
// connection (worth running again) from a broken database.

#include <stdexcept>
#include <string>

namespace quintara::server {

class DatabaseError : public std::runtime_error {
 public:
  // A SQLite result code (extended when available), or 0 for an error of the storage layer.
  DatabaseError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  // A PostgreSQL SQLSTATE ("23505", "40001", ...).
  DatabaseError(std::string sqlState, const std::string& what)
      : std::runtime_error(what), code_(0), sqlState_(std::move(sqlState)) {}

  // The SQLite result code; 0 on PostgreSQL.
  int code() const { return code_; }
  // The PostgreSQL SQLSTATE; empty on SQLite.
  const std::string& sqlState() const { return sqlState_; }
  // True for a UNIQUE, CHECK, NOT NULL or FOREIGN KEY violation.
  bool isConstraint() const;
  // True when the transaction lost a race with another connection (a serialization failure or a
  // deadlock) and was rolled back: running the whole of it again may well succeed.
  bool isRetryable() const;

 private:
  int code_;
  std::string sqlState_;
};

}  // namespace quintara::server
