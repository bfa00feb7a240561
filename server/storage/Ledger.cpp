/*
 * Keeps balances and their history in step: open() and move() write the balances row and a ledger
 * row inside one Transaction, and a throw on the way leaves before commit(). A debit or credit is
 * checked by the UPDATE itself, not by an earlier read. balance(), history(), audit() and
 * totalChips() only read.
 */
#include "server/storage/Ledger.h"

#include <limits>
#include <optional>

#include "server/storage/Database.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {

// Must run inside the caller's transaction, after the balance is written, because balanceAfter is
// taken as given.
void record(Database& db, std::int64_t userId, std::int64_t delta, std::int64_t balanceAfter,
            std::string_view reason, std::string_view reference, std::int64_t nowMs) {
  db.execute(
      "INSERT INTO ledger (user_id, delta, balance_after, reason, reference, created_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      userId, delta, balanceAfter, reason, reference, nowMs);
}

void requireReason(std::string_view reason) {
  if (reason.empty()) {
    throw std::invalid_argument("a chip movement needs a reason");
  }
}

}  // namespace

void Ledger::open(std::int64_t userId, std::int64_t chips, std::string_view reason,
                  std::int64_t nowMs) {
  requireReason(reason);
  if (chips < 0) {
    throw std::invalid_argument("an account cannot start with a debt");
  }
  Transaction transaction(db_);
  db_.execute("INSERT INTO balances (user_id, chips) VALUES (?1, ?2)", userId, chips);
  // Recorded even for 0 chips: without a row the join in audit() finds no total and lists the
  // player.
  record(db_, userId, chips, chips, reason, {}, nowMs);
  transaction.commit();
}

std::int64_t Ledger::balance(std::int64_t userId) const {
  auto q = db_.query("SELECT chips FROM balances WHERE user_id = ?1", userId);
  if (!q.next()) {
    throw std::out_of_range("no balance for user " + std::to_string(userId));
  }
  return q.int64(0);
}

std::int64_t Ledger::move(std::int64_t userId, std::int64_t delta, std::string_view reason,
                          std::string_view reference, std::int64_t nowMs) {
  requireReason(reason);
  // An unknown user still fails here, since balance() throws.
  if (delta == 0) {
    return balance(userId);
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (delta == std::numeric_limits<std::int64_t>::min()) {
    // No balance covers it; reported as the largest debit there is.
    throw InsufficientChips(balance(userId), kMax);
  }
  // The balances the movement is allowed from, so that one statement checks, changes and reads
  // the balance (a round trip each would cost more than the work).
  const std::int64_t lowest = delta < 0 ? -delta : 0;
  // For chips 100 and delta -30 the range is 30 to kMax, and 70 remains; for delta 50 it is 0 to
  // kMax - 50, so the sum cannot overflow.
  const std::int64_t highest = delta > 0 ? kMax - delta : kMax;
  Transaction transaction(db_);
  std::optional<std::int64_t> next;
  {
    auto q = db_.query(
        "UPDATE balances SET chips = chips + ?2 WHERE user_id = ?1 AND chips BETWEEN ?3 AND ?4 "
        "RETURNING chips",
        userId, delta, lowest, highest);
    if (q.next()) {
      next = q.int64(0);
    }
  }
  // No row came back: either the user has no balance, and balance() throws out_of_range, or the
  // chips were outside the range, and the sign of delta tells which end.
  if (!next) {
    const std::int64_t current = balance(userId);
    if (delta > 0) {
      throw std::overflow_error("balance of user " + std::to_string(userId) + " would overflow");
    }
    throw InsufficientChips(current, -delta);
  }
  record(db_, userId, delta, *next, reason, reference, nowMs);
  transaction.commit();
  return *next;
}

std::vector<LedgerEntry> Ledger::history(std::int64_t userId, int limit) const {
  std::vector<LedgerEntry> entries;
  auto q = db_.query(
      "SELECT id, user_id, delta, balance_after, reason, reference, created_ms FROM ledger "
      "WHERE user_id = ?1 ORDER BY id DESC LIMIT ?2",
      userId, limit);
  while (q.next()) {
    entries.push_back(
        {q.int64(0), q.int64(1), q.int64(2), q.int64(3), q.text(4), q.text(5), q.int64(6)});
  }
  return entries;
}

std::vector<std::int64_t> Ledger::audit() const {
  std::vector<std::int64_t> wrong;
  // The LEFT JOIN keeps balances without movements, whose total is NULL; the UNION adds movements
  // without a balance and drops duplicates.
  auto q = db_.query(
      "SELECT b.user_id FROM balances b "
      "LEFT JOIN (SELECT user_id, SUM(delta) AS total FROM ledger GROUP BY user_id) l "
      "ON l.user_id = b.user_id "
      "WHERE l.total IS NULL OR l.total <> b.chips "
      "UNION SELECT user_id FROM ledger WHERE user_id NOT IN (SELECT user_id FROM balances) "
      "ORDER BY 1");
  while (q.next()) {
    wrong.push_back(q.int64(0));
  }
  return wrong;
}

std::int64_t Ledger::totalChips() const {
  auto q = db_.query("SELECT COALESCE(SUM(chips), 0) FROM balances");
  // An aggregate without GROUP BY always yields one row, so the result of next() needs no check.
  q.next();
  return q.int64(0);
}

}  // namespace quintara::server
