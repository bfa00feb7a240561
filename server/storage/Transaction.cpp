#include "server/storage/Transaction.h"

#include <sqlite3.h>

#include "server/storage/Database.h"

namespace quintara::server {

Transaction::Transaction(Database& db) : db_(db), outermost_(db.depth_ == 0) {
  // IMMEDIATE takes the write lock at once, so a transaction never fails half-way on a lock.
  db_.execute(outermost_ ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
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
      if (sqlite3_get_autocommit(db_.db_) == 0) {
        db_.execute("ROLLBACK");
      }
    } else {
      db_.execute("ROLLBACK TO nested");
      db_.execute("RELEASE nested");
    }
  } catch (...) {
    // Nothing sensible to do in a destructor; SQLite discards the work when the connection ends.
  }
}

void Transaction::commit() {
  db_.execute(outermost_ ? "COMMIT" : "RELEASE nested");
  end();
}

void Transaction::end() {
  open_ = false;
  --db_.depth_;
}

}  // namespace quintara::server
