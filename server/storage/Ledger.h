#pragma once
// The chips of every player. Each change of a balance is a ledger row with its reason, written in
// the same transaction as the balance, so chips are never made or lost by a crash or a refused
// request: for every player the balance equals the sum of their movements (see audit()).
// Cheap to construct; use one on the stack where chips move. Game thread only.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quintara::server {

class Database;

// Reasons used by the core; modules add their own short dotted names ("spin.bet", "gift.accept").
namespace ledger_reason {
inline constexpr std::string_view kStartingChips = "account.start";
}  // namespace ledger_reason

// A debit larger than the balance: nothing was changed.
class InsufficientChips : public std::runtime_error {
 public:
  InsufficientChips(std::int64_t balance, std::int64_t debit)
      : std::runtime_error("Not enough chips"), balance_(balance), debit_(debit) {}
  std::int64_t balance() const { return balance_; }
  std::int64_t debit() const { return debit_; }

 private:
  std::int64_t balance_;
  std::int64_t debit_;
};

struct LedgerEntry {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::int64_t delta = 0;
  std::int64_t balanceAfter = 0;
  std::string reason;
  std::string reference;
  std::int64_t createdMs = 0;
};

class Ledger {
 public:
  explicit Ledger(Database& db) : db_(db) {}

  // Gives a new account its balance, as its first movement. Throws DatabaseError when the
  // account already has one or does not exist.
  void open(std::int64_t userId, std::int64_t chips, std::string_view reason, std::int64_t nowMs);

  // The player's chips. Throws std::out_of_range for an account without a balance.
  std::int64_t balance(std::int64_t userId) const;

  // Adds `delta` (negative for a debit) to the balance and records the movement: both or
  // neither. A zero delta records nothing. Returns the new balance. Throws InsufficientChips
  // when the balance would fall below zero, std::overflow_error when it would not fit 64 bits,
  // std::invalid_argument for an empty reason; nothing is changed then.
  std::int64_t move(std::int64_t userId, std::int64_t delta, std::string_view reason,
                    std::string_view reference, std::int64_t nowMs);

  // The player's last `limit` movements, newest first.
  std::vector<LedgerEntry> history(std::int64_t userId, int limit) const;
  // Players whose balance is not the sum of their movements; empty when the books agree.
  std::vector<std::int64_t> audit() const;
  // All chips held by players.
  std::int64_t totalChips() const;

 private:
  Database& db_;
};

}  // namespace quintara::server
