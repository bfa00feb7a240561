#pragma once
// A unit of work on the Database: everything between construction and commit() lands together,
// or nothing does (the destructor rolls back an uncommitted one, also during an exception).
// Transactions nest: an inner one is a savepoint, so a helper that opens its own Transaction
// (the Ledger, for example) is atomic on its own and still part of the caller's transaction.
//
// The outermost transaction is serializable on both engines: SQLite runs writers one after
// another, PostgreSQL runs them side by side and rolls back one that would see or leave a state
// no order of the two could give (DatabaseError::isRetryable()). Work that may meet other
// server instances therefore runs through Transaction::run, which runs it again from the start.

#include <exception>
#include <utility>

#include "server/storage/Database.h"
#include "server/storage/DatabaseError.h"

namespace quintara::server {

class Transaction {
 public:
  // How many times run() tries before it gives the race up: at most about half a second of pauses,
  // so a request is refused only after a long fight over one row.
  static constexpr int kAttempts = 40;

  // Throws DatabaseError when the transaction cannot begin.
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Throws DatabaseError when the commit fails; the work is then rolled back by the destructor.
  void commit();

  // Runs `work()` in a Transaction and commits it. When the database rolls the transaction back
  // for a lost race, runs `work()` again, up to kAttempts times: `work` must start afresh each
  // time (whatever it marks for after the commit belongs inside it). Inside another transaction
  // it is only a savepoint; the race is then the outermost one's to run again.
  template <class Work>
  static void run(Database& db, Work&& work) {
    for (int attempt = 1;; ++attempt) {
      const bool outermost = db.transactionDepth() == 0;
      try {
        Transaction transaction(db);
        work();
        transaction.commit();
        return;
      } catch (const DatabaseError& e) {
        if (!outermost || !e.isRetryable() || attempt == kAttempts) {
          throw;
        }
      }
      pauseBeforeRetry(attempt);
    }
  }

 private:
  void end();
  // A short, growing, jittered pause (a quarter of a millisecond at first, 16 ms at most), so
  // that the winner of the race gets to finish.
  static void pauseBeforeRetry(int attempt);

  Database& db_;
  bool outermost_;
  bool open_ = true;
};

}  // namespace quintara::server
