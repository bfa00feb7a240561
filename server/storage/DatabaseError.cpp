/*
 * Sorts engine errors by SQLSTATE or by the low byte of the SQLite code, which extended codes
 * share.
 */
#include "server/storage/DatabaseError.h"

#include <sqlite3.h>

namespace quintara::server {

bool DatabaseError::isConstraint() const {
  // SQLSTATE class 23: integrity constraint violation.
  return (code_ & 0xff) == SQLITE_CONSTRAINT || sqlState_.starts_with("23");
}

bool DatabaseError::isRetryable() const {
  return sqlState_ == "40001" || sqlState_ == "40P01";
}

}  // namespace quintara::server
