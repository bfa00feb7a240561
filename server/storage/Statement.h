#pragma once
// One prepared SQLite statement. The Database owns and caches these; code reaches them through
// Query, which binds, steps and resets, so no statement is left half-run between requests.
// Not thread-safe: used on the thread that owns the Database.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quintara::server {

class Statement {
 public:
  // Throws DatabaseError when the SQL does not compile; `sql` must be one statement.
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1.
  void bindInt64(int index, std::int64_t value);
  void bindDouble(int index, double value);
  void bindText(int index, std::string_view value);
  void bindBlob(int index, std::span<const std::uint8_t> value);
  void bindNull(int index);

  // Runs to the next row: true when a row is ready, false when done. Throws DatabaseError.
  bool step();
  // Ready to run again, with every parameter cleared. Never throws.
  void reset() noexcept;

  // Columns of the current row, numbered from 0.
  std::int64_t columnInt64(int column) const;
  double columnDouble(int column) const;
  std::string columnText(int column) const;
  std::vector<std::uint8_t> columnBlob(int column) const;
  bool columnIsNull(int column) const;

  const std::string& sql() const { return sql_; }
  // Set by Query for the time it uses the statement, so a second concurrent use is caught.
  bool inUse() const { return inUse_; }
  void setInUse(bool inUse) { inUse_ = inUse; }

 private:
  void check(int rc, const char* what) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
  bool inUse_ = false;
};

}  // namespace quintara::server
