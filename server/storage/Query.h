#pragma once
// One run of a cached statement: parameters are bound in order, rows are read with next(), and
// the statement is reset when the Query ends, whatever happens in between. Short-lived: keep it
// on the stack for the few lines that read the rows.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Statement.h"

namespace quintara::server {

class Query {
 public:
  // Throws std::logic_error when the statement is already in use by another Query (a nested
  // run of the same SQL text, which would clobber its rows).
  explicit Query(Statement& statement);
  Query(Query&& other) noexcept;
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  Query& operator=(Query&&) = delete;
  ~Query();

  // Binds the next parameter (?1, ?2, ... in call order).
  template <std::integral T>
  Query& bind(T value) {
    statement_->bindInt64(nextParameter_++, static_cast<std::int64_t>(value));
    return *this;
  }
  Query& bind(double value);
  Query& bind(std::string_view value);
  Query& bind(const std::string& value) { return bind(std::string_view(value)); }
  Query& bind(const char* value) { return bind(std::string_view(value)); }
  Query& bind(std::span<const std::uint8_t> blob);
  Query& bind(const std::vector<std::uint8_t>& blob) {
    return bind(std::span<const std::uint8_t>(blob));
  }
  Query& bind(std::nullopt_t);
  template <class T>
  Query& bind(const std::optional<T>& value) {
    return value ? bind(*value) : bind(std::nullopt);
  }

  // Steps to the next row; false when there is none left.
  bool next();
  // Steps to the end, for statements that return no rows.
  void run();

  // Columns of the current row, numbered from 0.
  std::int64_t int64(int column) const { return statement_->columnInt64(column); }
  std::int32_t int32(int column) const;
  double real(int column) const { return statement_->columnDouble(column); }
  std::string text(int column) const { return statement_->columnText(column); }
  std::vector<std::uint8_t> blob(int column) const { return statement_->columnBlob(column); }
  bool isNull(int column) const { return statement_->columnIsNull(column); }

 private:
  Statement* statement_;
  int nextParameter_ = 1;
};

}  // namespace quintara::server
