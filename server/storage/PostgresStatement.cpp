#include "server/storage/PostgresStatement.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <limits>

#include "server/storage/DatabaseError.h"
#include "server/storage/PostgresEngine.h"

namespace quintara::server {

namespace {

// Type OIDs of the built-in types read specially (pg_type.h).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;

}  // namespace

std::string PostgresStatement::translatePlaceholders(std::string_view sql, int& parameters) {
  std::string out;
  out.reserve(sql.size() + 8);
  parameters = 0;
  int next = 0;
  std::size_t i = 0;
  const auto copyUntil = [&](std::string_view end) {
    const std::size_t stop = sql.find(end, i);
    const std::size_t to = stop == std::string_view::npos ? sql.size() : stop + end.size();
    out.append(sql.substr(i, to - i));
    i = to;
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      out += c;
      ++i;
      copyUntil(std::string_view(&c, 1));  // a doubled quote is two quoted runs back to back
    } else if (sql.substr(i, 2) == "--") {
      copyUntil("\n");
    } else if (sql.substr(i, 2) == "/*") {
      copyUntil("*/");
    } else if (c == '?') {
      ++i;
      int number = 0;
      const std::size_t start = i;
      while (i < sql.size() && sql[i] >= '0' && sql[i] <= '9') {
        number = number * 10 + (sql[i] - '0');
        ++i;
      }
      if (i == start) {
        number = ++next;
      } else {
        next = number;
      }
      parameters = std::max(parameters, number);
      out += '$';
      out += std::to_string(number);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

PostgresStatement::PostgresStatement(PostgresEngine& engine, std::string_view sql)
    : Statement(sql), engine_(engine), name_(engine.nextStatementName()) {
  const std::string translated = translatePlaceholders(this->sql(), parameterCount_);
  PGresult* result = PQprepare(engine_.connection(), name_.c_str(), translated.c_str(), 0, nullptr);
  if (PQresultStatus(result) != PGRES_COMMAND_OK) {
    engine_.fail(result, "cannot prepare \"" + this->sql() + "\"");
  }
  PQclear(result);
  values_.resize(static_cast<std::size_t>(parameterCount_));
  binary_.resize(static_cast<std::size_t>(parameterCount_), 0);
}

PostgresStatement::~PostgresStatement() {
  // The prepared statement lives as long as the connection, which ends with the Database.
  PQclear(result_);
}

void PostgresStatement::set(int index, std::optional<std::string> value, bool binary) {
  if (index < 1 || index > parameterCount_) {
    throw DatabaseError("08P01",
                        "bind failed for \"" + sql() + "\": no parameter " + std::to_string(index));
  }
  values_[static_cast<std::size_t>(index - 1)] = std::move(value);
  binary_[static_cast<std::size_t>(index - 1)] = binary ? 1 : 0;
}

void PostgresStatement::bindInt64(int index, std::int64_t value) {
  set(index, std::to_string(value), false);
}

void PostgresStatement::bindDouble(int index, double value) {
  std::array<char, 32> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
  set(index, std::string(text.data(), end), false);
}

void PostgresStatement::bindText(int index, std::string_view value) {
  // Text parameters travel as C strings: a NUL would cut the value short without a word.
  if (value.find('\0') != std::string_view::npos) {
    throw DatabaseError("22021", "bind failed for \"" + sql() + "\": text holds a NUL character");
  }
  set(index, std::string(value), false);
}

void PostgresStatement::bindBlob(int index, std::span<const std::uint8_t> value) {
  set(index, std::string(value.begin(), value.end()), true);
}

void PostgresStatement::bindNull(int index) {
  set(index, std::nullopt, false);
}

bool PostgresStatement::step() {
  if (result_ == nullptr) {
    std::vector<const char*> values(values_.size());
    std::vector<int> lengths(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (values_[i]) {
        values[i] = values_[i]->c_str();
        lengths[i] = static_cast<int>(values_[i]->size());
      }
    }
    PGresult* result = engine_.execPrepared(name_.c_str(), parameterCount_, values.data(),
                                            lengths.data(), binary_.data());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      engine_.fail(result, "\"" + sql() + "\"");
    }
    result_ = result;
    row_ = -1;
    const char* changed = PQcmdTuples(result_);
    engine_.setChanges(changed != nullptr && *changed != '\0' ? std::atoi(changed) : 0);
  }
  ++row_;
  return row_ < PQntuples(result_);
}

void PostgresStatement::reset() noexcept {
  PQclear(result_);
  result_ = nullptr;
  row_ = -1;
  for (auto& value : values_) {
    value.reset();
  }
  std::fill(binary_.begin(), binary_.end(), 0);
}

std::string_view PostgresStatement::raw(int column) const {
  if (result_ == nullptr || row_ < 0 || row_ >= PQntuples(result_) || column < 0 ||
      column >= PQnfields(result_)) {
    throw DatabaseError("22023",
                        "no column " + std::to_string(column) + " in the row of \"" + sql() + "\"");
  }
  if (PQgetisnull(result_, row_, column)) {
    return {};
  }
  return {PQgetvalue(result_, row_, column),
          static_cast<std::size_t>(PQgetlength(result_, row_, column))};
}

std::int64_t PostgresStatement::columnInt64(int column) const {
  const std::string_view text = raw(column);
  if (text.empty()) {
    return 0;
  }
  if (PQftype(result_, column) == kBoolOid) {
    return text == "t" ? 1 : 0;
  }
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size()) {
    return value;
  }
  if (ec == std::errc::result_out_of_range) {
    throw DatabaseError(
        "22003", "column " + std::to_string(column) + " of \"" + sql() + "\" does not fit 64 bits");
  }
  // A fraction (numeric, double precision): cut to a whole number, as SQLite does.
  return static_cast<std::int64_t>(columnDouble(column));
}

double PostgresStatement::columnDouble(int column) const {
  const std::string_view text = raw(column);
  if (text.empty()) {
    return 0;
  }
  if (PQftype(result_, column) == kBoolOid) {
    return text == "t" ? 1 : 0;
  }
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string PostgresStatement::columnText(int column) const {
  const std::string_view text = raw(column);
  if (PQftype(result_, column) == kBoolOid && !text.empty()) {
    return text == "t" ? "1" : "0";
  }
  if (PQftype(result_, column) == kByteaOid) {
    const auto bytes = columnBlob(column);
    return {bytes.begin(), bytes.end()};
  }
  return std::string(text);
}

std::vector<std::uint8_t> PostgresStatement::columnBlob(int column) const {
  const std::string_view text = raw(column);
  if (PQftype(result_, column) != kByteaOid) {
    return {text.begin(), text.end()};
  }
  // The text form of bytea, decoded by libpq itself (it also knows the older escape form).
  std::size_t length = 0;
  const std::unique_ptr<unsigned char, decltype(&PQfreemem)> decoded(
      PQunescapeBytea(reinterpret_cast<const unsigned char*>(std::string(text).c_str()), &length),
      &PQfreemem);
  if (!decoded) {
    throw DatabaseError("22P03", "column " + std::to_string(column) + " of \"" + sql() +
                                     "\" is not bytea libpq can decode");
  }
  return {decoded.get(), decoded.get() + length};
}

bool PostgresStatement::columnIsNull(int column) const {
  raw(column);
  return PQgetisnull(result_, row_, column) != 0;
}

}  // namespace quintara::server
