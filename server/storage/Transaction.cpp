#include "server/storage/Transaction.h"

#include <chrono>
#include <random>
#include <thread>

namespace quintara::server {

Transaction::Transaction(Database& db) : db_(db), outermost_(db.depth_ == 0) {
  db_.engine_->transaction(outermost_ ? TransactionStep::Begin : TransactionStep::Savepoint);
  ++db_.depth_;
}

Transaction::~Transaction() {
  if (!open_) {
    return;
  }
  end();
  try {
    if (outermost_) {
      // A failed statement may already have rolled the whole transaction back.
      if (db_.engine_->inTransaction()) {
        db_.engine_->transaction(TransactionStep::Rollback);
      }
    } else {
      db_.engine_->transaction(TransactionStep::RollbackToSavepoint);
      db_.engine_->transaction(TransactionStep::Release);
    }
  } catch (...) {
    // Nothing sensible to do in a destructor; the engine discards the work when the connection
    // ends.
  }
}

void Transaction::commit() {
  db_.engine_->transaction(outermost_ ? TransactionStep::Commit : TransactionStep::Release);
  end();
}

void Transaction::end() {
  open_ = false;
  --db_.depth_;
}

void Transaction::pauseBeforeRetry(int attempt) {
  // The game thread waits here with every player of the server, so the first pauses are a
  // fraction of a millisecond: a lost race is mostly one collision, whose winner has committed
  // by then. A race that goes on is a fight over one row, where retrying at once only collides
  // again (and a deadlock costs the database's deadlock_timeout, a second): the pause doubles
  // up to 16 ms.
  thread_local std::minstd_rand jitter{std::random_device{}()};
  const int doublings = attempt - 1 < 6 ? attempt - 1 : 6;
  std::uniform_int_distribution<int> us(0, 250 << doublings);
  std::this_thread::sleep_for(std::chrono::microseconds(us(jitter)));
}

}  // namespace quintara::server
