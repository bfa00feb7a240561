#include "server/storage/Query.h"

#include <limits>
#include <stdexcept>

#include "server/storage/DatabaseError.h"

namespace quintara::server {

Query::Query(Statement& statement) : statement_(&statement) {
  if (statement.inUse()) {
    throw std::logic_error("statement already in use: \"" + statement.sql() + "\"");
  }
  statement.setInUse(true);
}

Query::Query(Query&& other) noexcept
    : statement_(other.statement_), nextParameter_(other.nextParameter_) {
  other.statement_ = nullptr;
}

Query::~Query() {
  if (statement_ != nullptr) {
    statement_->reset();
    statement_->setInUse(false);
  }
}

Query& Query::bind(double value) {
  statement_->bindDouble(nextParameter_++, value);
  return *this;
}

Query& Query::bind(std::string_view value) {
  statement_->bindText(nextParameter_++, value);
  return *this;
}

Query& Query::bind(std::span<const std::uint8_t> blob) {
  statement_->bindBlob(nextParameter_++, blob);
  return *this;
}

Query& Query::bind(std::nullopt_t) {
  statement_->bindNull(nextParameter_++);
  return *this;
}

bool Query::next() {
  return statement_->step();
}

void Query::run() {
  while (statement_->step()) {
  }
}

std::int32_t Query::int32(int column) const {
  const std::int64_t value = statement_->columnInt64(column);
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw DatabaseError(0, "column " + std::to_string(column) + " of \"" + statement_->sql() +
                               "\" does not fit 32 bits");
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace quintara::server
