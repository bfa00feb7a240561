#pragma once
// A unit of work on the Database: everything between construction and commit() lands together,
// or nothing does (the destructor rolls back an uncommitted one, also during an exception).
// Transactions nest: an inner one is a savepoint, so a helper that opens its own Transaction
// (the Ledger, for example) is atomic on its own and still part of the caller's transaction.

namespace quintara::server {

class Database;

class Transaction {
 public:
  // Throws DatabaseError when the transaction cannot begin.
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Throws DatabaseError when the commit fails; the work is then rolled back by the destructor.
  void commit();

 private:
  void end();

  Database& db_;
  bool outermost_;
  bool open_ = true;
};

}  // namespace quintara::server
