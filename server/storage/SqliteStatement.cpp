/*
 * Wraps one prepared SQLite statement: the constructor compiles it, binds fill its parameters,
 * step() walks the rows and the column methods read the current one. Failed prepares, binds and
 * steps become a DatabaseError naming the SQL. Column reads make sense only after step() returned
 * true, and reset() readies the statement for new parameters.
 */
#include "server/storage/SqliteStatement.h"

#include <sqlite3.h>

#include "server/storage/DatabaseError.h"

namespace quintara::server {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : Statement(sql), db_(db) {
  const std::string& text = this->sql();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, text.data(), static_cast<int>(text.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, &tail);
  if (rc != SQLITE_OK) {
    throw DatabaseError(sqlite3_extended_errcode(db_),
                        std::string("cannot prepare \"") + text + "\": " + sqlite3_errmsg(db_));
  }
  // SQLite reports success with a null statement for blank or comment-only text, so the connection
  // holds no error to quote here.
  if (stmt_ == nullptr) {
    throw DatabaseError(SQLITE_MISUSE, "empty statement: \"" + text + "\"");
  }
  // The tail starts after the first statement: "SELECT 1; " passes, "SELECT 1; SELECT 2" does not.
  if (tail != nullptr &&
      std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string::npos) {
    // A throwing constructor never reaches the destructor, so the statement is released here.
    sqlite3_finalize(stmt_);
    throw DatabaseError(SQLITE_MISUSE, "more than one statement: \"" + text + "\"");
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

void SqliteStatement::check(int rc, const char* what) const {
  if (rc != SQLITE_OK) {
    throw DatabaseError(sqlite3_extended_errcode(db_), std::string(what) + " failed for \"" +
                                                           sql() + "\": " + sqlite3_errmsg(db_));
  }
}

void SqliteStatement::bindInt64(int index, std::int64_t value) {
  check(sqlite3_bind_int64(stmt_, index, value), "bind");
}

void SqliteStatement::bindDouble(int index, double value) {
  check(sqlite3_bind_double(stmt_, index, value), "bind");
}

void SqliteStatement::bindText(int index, std::string_view value) {
  // An empty view may have no data pointer, which SQLite would take for NULL.
  const char* data = value.data() != nullptr ? value.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need only outlive this call.
  check(sqlite3_bind_text64(stmt_, index, data, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        "bind");
}

void SqliteStatement::bindBlob(int index, std::span<const std::uint8_t> value) {
  static constexpr std::uint8_t kEmpty = 0;
  // A null pointer would bind NULL; any other pointer with size 0 binds an empty blob.
  const std::uint8_t* data = value.data() != nullptr ? value.data() : &kEmpty;
  check(sqlite3_bind_blob64(stmt_, index, data, value.size(), SQLITE_TRANSIENT), "bind");
}

void SqliteStatement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index), "bind");
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  // Code and message belong to the connection's latest call, so both are saved before the reset
  // can replace them.
  const int code = sqlite3_extended_errcode(db_);
  const std::string message = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw DatabaseError(code, "\"" + sql() + "\": " + message);
}

// sqlite3_reset repeats the last step's error, already reported, and keeps the bindings, hence the
// separate clear.
void SqliteStatement::reset() noexcept {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t SqliteStatement::columnInt64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::columnDouble(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::columnText(int column) const {
  // Text before size: the first call may convert the value to UTF-8, and the size must count the
  // converted bytes.
  const auto* text = sqlite3_column_text(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

std::vector<std::uint8_t> SqliteStatement::columnBlob(int column) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data == nullptr ? std::vector<std::uint8_t>()
                         : std::vector<std::uint8_t>(data, data + size);
}

bool SqliteStatement::columnIsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace quintara::server
