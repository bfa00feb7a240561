#pragma once
// The one exception type of the storage layer: a failed SQLite call, with its result code so
// that callers can tell a broken constraint (a refused write) from a broken database.

#include <stdexcept>
#include <string>

namespace quintara::server {

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}

  // The SQLite result code (extended when available).
  int code() const { return code_; }
  // True for a UNIQUE, CHECK, NOT NULL or FOREIGN KEY violation.
  bool isConstraint() const;

 private:
  int code_;
};

}  // namespace quintara::server
