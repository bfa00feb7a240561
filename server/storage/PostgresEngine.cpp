/*
 * Runs SQL on one libpq connection and holds back transaction control until a statement needs it.
 * Begin, Savepoint and Release only change local state; takeWaiting() turns that state into SQL,
 * which execPrepared() sends in one pipeline with the next statement and executeScript() puts
 * before its script. A transaction in which nothing ran therefore costs no round trip. Commit and
 * Rollback clear the local state through closeTransaction() and contact the server only if BEGIN
 * was sent. Failures found here go through fail(), which throws DatabaseError.
 */
#include "server/storage/PostgresEngine.h"

#include <libpq-fe.h>

#include "server/storage/DatabaseError.h"
#include "server/storage/PostgresStatement.h"

namespace quintara::server {

namespace {

// At this level PostgreSQL aborts a transaction that conflicts with a concurrent one, so a caller
// must be ready to run the whole of it again.
constexpr const char* kBegin = "BEGIN ISOLATION LEVEL SERIALIZABLE";

// Depth counts from 1 and a name is used again at the same depth, so the order of RELEASE and
// SAVEPOINT matters.
std::string savepointName(std::size_t depth) {
  return "s" + std::to_string(depth);
}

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
    // The destructor does not run when a constructor throws, so the connection is closed here,
    // after its message has been copied.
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
      // A colon after the '@' belongs to the port: "ann@db:5432" has no password and stays as it
      // is.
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

// Prepared names must be unique within a connection, so the counter is never set back.
std::string PostgresEngine::nextStatementName() {
  return "qx" + std::to_string(++statements_);
}

// Takes over `result` and always throws. A null `result` means that only the connection can tell
// what went wrong.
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

// PQexec accepts several statements separated by semicolons, which executeScript() and the commit
// rely on; it stops at the first that fails.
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
  std::string script;
  for (const std::string& step : takeWaiting()) {
    script += step + ";\n";
  }
  run((script + sql).c_str(), "script failed");
}

// Returns the control statements still owed to the server and marks them as sent, so the caller
// must send them, in this order. Begin and one Savepoint give the BEGIN and "SAVEPOINT s1"; a
// second call gives nothing. Outside a transaction the list is empty and statements autocommit.
std::vector<std::string> PostgresEngine::takeWaiting() {
  std::vector<std::string> steps;
  if (!open_) {
    return steps;
  }
  if (!beginSent_) {
    steps.emplace_back(kBegin);
    beginSent_ = true;
  }
  // Closed savepoints were opened before the waiting ones: their RELEASE goes first.
  for (const std::size_t depth : releasesWaiting_) {
    // If s1 was released and a new s1 is waiting, the opposite order would release the new one and
    // leave the old one open.
    steps.push_back("RELEASE SAVEPOINT " + savepointName(depth));
  }
  releasesWaiting_.clear();
  for (std::size_t i = 0; i < savepointsSent_.size(); ++i) {
    if (!savepointsSent_[i]) {
      steps.push_back("SAVEPOINT " + savepointName(i + 1));
      savepointsSent_[i] = true;
    }
  }
  return steps;
}

void PostgresEngine::closeTransaction() {
  open_ = false;
  beginSent_ = false;
  savepointsSent_.clear();
  releasesWaiting_.clear();
}

// `name` must already be prepared on this connection. The caller owns the returned result and must
// check its status: a failed statement comes back as a result, while a failed control step throws.
PGresult* PostgresEngine::execPrepared(const char* name, int count, const char* const* values,
                                       const int* lengths, const int* formats) {
  const std::vector<std::string> steps = takeWaiting();
  if (steps.empty()) {
    return PQexecPrepared(conn_, name, count, values, lengths, formats, 0);
  }
  // Without pipeline mode the steps go one by one, at a round trip each.
  if (PQenterPipelineMode(conn_) != 1) {
    for (const std::string& step : steps) {
      run(step.c_str(), "\"" + step + "\" failed on " + location_);
    }
    return PQexecPrepared(conn_, name, count, values, lengths, formats, 0);
  }
  bool sent = true;
  for (const std::string& step : steps) {
    sent = sent &&
           PQsendQueryParams(conn_, step.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  }
  sent = sent && PQsendQueryPrepared(conn_, name, count, values, lengths, formats, 0) == 1;
  sent = sent && PQpipelineSync(conn_) == 1;
  // One result per query, each followed by a null, then the sync; a broken connection ends the
  // results early.
  PGresult* stepFailure = nullptr;
  std::string failedStep;
  PGresult* statement = nullptr;
  std::size_t query = 0;
  int nullsInARow = 0;
  // With two steps, queries 0 and 1 are the steps, 2 is the statement and 3 the sync. Two nulls in
  // a row mean that no more results will come.
  while (sent && query <= steps.size() + 1 && nullsInARow < 2) {
    PGresult* result = PQgetResult(conn_);
    if (result == nullptr) {
      ++query;
      ++nullsInARow;
      continue;
    }
    nullsInARow = 0;
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_PIPELINE_SYNC) {
      PQclear(result);
      break;
    }
    if (query < steps.size()) {
      // After a failure the server skips the rest of the pipeline, so only the first failed step
      // carries the reason.
      if (status != PGRES_COMMAND_OK && stepFailure == nullptr) {
        stepFailure = result;
        failedStep = steps[query];
      } else {
        PQclear(result);
      }
    } else {
      PQclear(statement);
      statement = result;
    }
  }
  // PQexec is refused in pipeline mode, so the mode ends before another command can run.
  PQexitPipelineMode(conn_);
  if (stepFailure != nullptr) {
    PQclear(statement);
    fail(stepFailure, "\"" + failedStep + "\" failed on " + location_);
  }
  if (!sent && statement == nullptr) {
    fail(nullptr, "cannot send to " + location_);
  }
  return statement;
}

void PostgresEngine::transaction(TransactionStep step) {
  switch (step) {
    case TransactionStep::Begin:
      closeTransaction();
      open_ = true;
      return;
    case TransactionStep::Savepoint:
      savepointsSent_.push_back(false);
      return;
    case TransactionStep::Release:
      if (!savepointsSent_.empty()) {
        // A savepoint the server never saw vanishes without any SQL; a sent one is noted by its
        // depth, taken before the pop.
        if (savepointsSent_.back()) {
          releasesWaiting_.push_back(savepointsSent_.size());
        }
        savepointsSent_.pop_back();
      }
      return;
    case TransactionStep::RollbackToSavepoint: {
      // Unsent, it has nothing after it to undo; sent, it must go now: it ends a spoiled state.
      if (savepointsSent_.empty() || !savepointsSent_.back()) {
        return;
      }
      // The entry stays in the list because the server keeps a savepoint after rolling back to it;
      // a later Release removes it. If s2 was released inside s1, its waiting RELEASE is dropped,
      // as it would fail once s1 is rolled back.
      const std::size_t depth = savepointsSent_.size();
      // Savepoints within this one end with it.
      std::erase_if(releasesWaiting_, [&](std::size_t d) { return d > depth; });
      std::string sql;
      for (const std::string& waiting : takeWaiting()) {
        sql += waiting + ";";
      }
      sql += "ROLLBACK TO SAVEPOINT " + savepointName(depth);
      run(sql.c_str(), "\"" + sql + "\" failed on " + location_);
      return;
    }
    case TransactionStep::Commit: {
      if (!beginSent_) {
        // Nothing ran: nothing to commit.
        closeTransaction();
        return;
      }
      if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // PostgreSQL would answer COMMIT with a quiet ROLLBACK: say so, with the reason.
        const std::string reason = lastFailure_.empty() ? "25P02" : lastFailure_;
        // Closed first, so that the local state is clean even if the ROLLBACK throws.
        closeTransaction();
        run("ROLLBACK", "rollback failed");
        throw DatabaseError(reason, "cannot commit on " + location_ +
                                        ": the transaction was spoiled by an earlier error (" +
                                        reason + ")");
      }
      std::string sql;
      for (const std::size_t depth : releasesWaiting_) {
        sql += "RELEASE SAVEPOINT " + savepointName(depth) + ";";
      }
      sql += "COMMIT";
      // This empties `releasesWaiting_`, so the SQL text has to be complete by now.
      closeTransaction();
      try {
        run(sql.c_str(), "COMMIT failed on " + location_);
      } catch (const DatabaseError&) {
        // A failed COMMIT leaves no transaction open, whatever stopped it.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
          // Sent without run(), so that a second failure cannot replace the exception being
          // rethrown.
          PGresult* result = PQexec(conn_, "ROLLBACK");
          PQclear(result);
        }
        throw;
      }
      return;
    }
    case TransactionStep::Rollback: {
      // Read before closeTransaction() resets it.
      const bool sent = beginSent_;
      closeTransaction();
      if (sent) {
        run("ROLLBACK", "ROLLBACK failed on " + location_);
      }
      return;
    }
  }
}

bool PostgresEngine::inTransaction() const {
  // The server still reports idle while BEGIN is held back, so the local state answers. Once it is
  // sent, the connection's own status decides.
  if (open_ && !beginSent_) {
    return true;
  }
  const PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

}  // namespace quintara::server
