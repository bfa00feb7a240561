#pragma once
// One prepared statement of a database engine. The Database owns and caches these; code reaches
// them through Query, which binds, steps and resets, so no statement is left half-run between
// requests. Not thread-safe: used on the thread that owns the Database.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quintara::server {

class Statement {
 public:
  explicit Statement(std::string_view sql) : sql_(sql) {}
  virtual ~Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1; one left unbound is NULL.
  virtual void bindInt64(int index, std::int64_t value) = 0;
  virtual void bindDouble(int index, double value) = 0;
  virtual void bindText(int index, std::string_view value) = 0;
  virtual void bindBlob(int index, std::span<const std::uint8_t> value) = 0;
  virtual void bindNull(int index) = 0;

  // Runs to the next row: true when a row is ready, false when done. Throws DatabaseError.
  virtual bool step() = 0;
  // Ready to run again, with every parameter cleared. Never throws.
  virtual void reset() noexcept = 0;

  // Columns of the current row, numbered from 0. NULL reads as 0, "" or no bytes.
  virtual std::int64_t columnInt64(int column) const = 0;
  virtual double columnDouble(int column) const = 0;
  virtual std::string columnText(int column) const = 0;
  virtual std::vector<std::uint8_t> columnBlob(int column) const = 0;
  virtual bool columnIsNull(int column) const = 0;

  // The SQL as the code wrote it.
  const std::string& sql() const { return sql_; }
  // Set by Query for the time it uses the statement, so a second concurrent use is caught.
  bool inUse() const { return inUse_; }
  void setInUse(bool inUse) { inUse_ = inUse; }

 private:
  std::string sql_;
  bool inUse_ = false;
};

}  // namespace quintara::server
