#include "server/storage/PostgresEngine.h"

#include <libpq-fe.h>

#include <array>

#include "server/storage/DatabaseError.h"
#include "server/storage/PostgresStatement.h"

namespace quintara::server {

namespace {

// In the order of TransactionStep.
constexpr std::array<const char*, 6> kSteps = {
    "BEGIN ISOLATION LEVEL SERIALIZABLE",
    "COMMIT",
    "ROLLBACK",
    "SAVEPOINT nested",
    "RELEASE SAVEPOINT nested",
    "ROLLBACK TO SAVEPOINT nested",
};

// The server's notices ("relation already exists, skipping") are not the server's log.
void ignoreNotice(void*, const char*) {}

}  // namespace

PostgresEngine::PostgresEngine(const std::string& url)
    : conn_(PQconnectdb(url.c_str())), location_(withoutPassword(url)) {
  if (conn_ == nullptr) {
    throw DatabaseError("08001", "cannot connect to " + location_ + ": out of memory");
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = PQerrorMessage(conn_);
    PQfinish(conn_);
    throw DatabaseError("08001", "cannot connect to " + location_ + ": " + message);
  }
  PQsetNoticeProcessor(conn_, &ignoreNotice, nullptr);
}

PostgresEngine::~PostgresEngine() {
  PQfinish(conn_);
}

std::string PostgresEngine::withoutPassword(std::string_view url) {
  std::string out(url);
  const std::size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    const std::size_t slash = out.find('/', start);
    // The last '@' before the path ends the user part (a password may hold one unescaped).
    const std::size_t at = out.rfind('@', slash == std::string::npos ? std::string::npos : slash);
    if (at != std::string::npos && at >= start) {
      const std::size_t colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) {
        out.replace(colon + 1, at - colon - 1, "***");
      }
    }
  }
  for (std::size_t key = out.find("password="); key != std::string::npos;
       key = out.find("password=", key + 1)) {
    const std::size_t value = key + 9;
    const std::size_t end = out.find('&', value);
    out.replace(value, (end == std::string::npos ? out.size() : end) - value, "***");
  }
  return out;
}

std::string PostgresEngine::nextStatementName() {
  return "qx" + std::to_string(++statements_);
}

void PostgresEngine::fail(PGresult* result, const std::string& what) {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string message =
      result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
  PQclear(result);
  // No SQLSTATE: the connection itself failed.
  lastFailure_ = state != nullptr ? state : "08006";
  std::string text = what + ": " + message;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  throw DatabaseError(lastFailure_, text);
}

void PostgresEngine::run(const char* sql, const std::string& what) {
  PGresult* result = PQexec(conn_, sql);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    fail(result, what);
  }
  PQclear(result);
}

std::unique_ptr<Statement> PostgresEngine::prepare(std::string_view sql) {
  return std::make_unique<PostgresStatement>(*this, sql);
}

void PostgresEngine::executeScript(const std::string& sql) {
  run(sql.c_str(), "script failed");
}

void PostgresEngine::transaction(TransactionStep step) {
  if (step == TransactionStep::Commit && PQtransactionStatus(conn_) == PQTRANS_INERROR) {
    // PostgreSQL would answer COMMIT with a quiet ROLLBACK: say so, with the reason.
    const std::string reason = lastFailure_.empty() ? "25P02" : lastFailure_;
    run("ROLLBACK", "rollback failed");
    throw DatabaseError(reason, "cannot commit on " + location_ +
                                    ": the transaction was spoiled by an earlier error (" + reason +
                                    ")");
  }
  run(kSteps[static_cast<std::size_t>(step)],
      std::string(kSteps[static_cast<std::size_t>(step)]) + " failed on " + location_);
}

bool PostgresEngine::inTransaction() const {
  const PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

}  // namespace quintara::server
