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
  // The game thread waits here with every player of the server: the winner of the race has
  // usually committed by the time the retry's first statement arrives, so the first retry goes
  // at once and later ones wait a jittered fraction of a millisecond, growing to 1.6 ms at most.
  if (attempt <= 1) {
    return;
  }
  thread_local std::minstd_rand jitter{std::random_device{}()};
  const int doublings = attempt - 2 < 5 ? attempt - 2 : 5;
  std::uniform_int_distribution<int> us(0, 50 << doublings);
  std::this_thread::sleep_for(std::chrono::microseconds(us(jitter)));
}

}  // namespace quintara::server
