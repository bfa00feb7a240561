#pragma once
// One prepared SQLite statement (prepared persistent: the Database keeps it for the life of the
// connection).

#include "server/storage/Statement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quintara::server {

class SqliteStatement final : public Statement {
 public:
  // Throws DatabaseError when the SQL does not compile or holds more than one statement.
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement() override;

  void bindInt64(int index, std::int64_t value) override;
  void bindDouble(int index, double value) override;
  void bindText(int index, std::string_view value) override;
  void bindBlob(int index, std::span<const std::uint8_t> value) override;
  void bindNull(int index) override;

  bool step() override;
  void reset() noexcept override;

  std::int64_t columnInt64(int column) const override;
  double columnDouble(int column) const override;
  std::string columnText(int column) const override;
  std::vector<std::uint8_t> columnBlob(int column) const override;
  bool columnIsNull(int column) const override;

 private:
  void check(int rc, const char* what) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace quintara::server
