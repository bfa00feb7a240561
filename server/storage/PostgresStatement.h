#pragma once
// One statement prepared on a PostgreSQL connection (PQprepare), under a name of its own for the
// life of the connection. The code's ?N and ? parameters become $N once, when it is prepared.
// Parameters travel as text, blobs as bytea in binary; results come back as text and are read
// by the column's type (booleans read as 0 and 1, as on SQLite).

#include <optional>
#include <string>
#include <vector>

#include "server/storage/Statement.h"

struct pg_result;

namespace quintara::server {

class PostgresEngine;

class PostgresStatement final : public Statement {
 public:
  // Throws DatabaseError when the server refuses the SQL (more than one statement included).
  PostgresStatement(PostgresEngine& engine, std::string_view sql);
  ~PostgresStatement() override;

  // The SQL with ?N as $N and each bare ? as the next number, outside quotes and comments;
  // `parameters` receives the highest number used.
  static std::string translatePlaceholders(std::string_view sql, int& parameters);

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
  void set(int index, std::optional<std::string> value, bool binary);
  std::string_view raw(int column) const;

  PostgresEngine& engine_;
  std::string name_;
  int parameterCount_ = 0;
  std::vector<std::optional<std::string>> values_;
  std::vector<int> binary_;
  pg_result* result_ = nullptr;
  int row_ = -1;
};

}  // namespace quintara::server
