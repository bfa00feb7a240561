#include "SpinJournal.h"

#include <limits>

namespace quintara::tools {

namespace {

constexpr const char* kOpening = "account.start";
constexpr const char* kBet = "spin.bet";
constexpr const char* kWin = "spin.win";
constexpr const char* kJackpot = "spin.jackpot";

bool isSettlement(const std::string& reason) {
  return reason.rfind("bonus.", 0) == 0;
}

// Reads one spin's rows from `rows` at `i`: its bet, the games it settled, its wins.
class Replay {
 public:
  explicit Replay(const std::vector<SpinJournal::Row>& rows) : rows_(rows) {}

  bool atEnd() const { return i_ == rows_.size(); }
  std::size_t position() const { return i_; }
  std::int64_t balance() const { return balance_; }

  bool opening() {
    if (atEnd() || rows_[i_].reason != kOpening) {
      return false;
    }
    balance_ = rows_[i_++].balanceAfter;
    return true;
  }
  // Takes the next row if it has that reason (and that delta, when given).
  bool take(const char* reason, std::optional<std::int64_t> delta = std::nullopt) {
    if (atEnd() || rows_[i_].reason != reason || (delta && rows_[i_].delta != *delta)) {
      return false;
    }
    balance_ = rows_[i_++].balanceAfter;
    return true;
  }
  // Takes settlement rows while they add up to no more than `amount`; what they added.
  std::int64_t settlements(std::int64_t amount) {
    std::int64_t sum = 0;
    while (!atEnd() && isSettlement(rows_[i_].reason) && sum + rows_[i_].delta <= amount) {
      sum += rows_[i_].delta;
      balance_ = rows_[i_++].balanceAfter;
    }
    return sum;
  }
  // Takes the win rows (line wins, then a jackpot) while they have not added `amount` yet; what
  // they added. A spin that won nothing has none, so the next spin's are left alone.
  std::int64_t wins(std::int64_t amount) {
    std::int64_t sum = 0;
    for (const char* reason : {kWin, kJackpot}) {
      if (sum < amount && !atEnd() && rows_[i_].reason == reason) {
        sum += rows_[i_].delta;
        balance_ = rows_[i_++].balanceAfter;
      }
    }
    return sum;
  }

 private:
  const std::vector<SpinJournal::Row>& rows_;
  std::size_t i_ = 0;
  std::int64_t balance_ = 0;
};

}  // namespace

std::optional<std::string> SpinJournal::check(const std::vector<Row>& rows) const {
  Replay replay(rows);
  if (!replay.opening()) {
    return std::string("the ledger does not start with the opening balance");
  }
  for (std::size_t k = 0; k < spins_.size(); ++k) {
    const Spin& spin = spins_[k];
    const std::string which = "acknowledged spin " + std::to_string(k + 1) + " of " +
                              std::to_string(spins_.size()) + " (ledger row " +
                              std::to_string(replay.position() + 1) + ")";
    if (replay.balance() != spin.chipsBefore) {
      return which + ": the books hold " + std::to_string(replay.balance()) +
             " before it, the player was told " + std::to_string(spin.chipsBefore);
    }
    if (spin.cost > 0 && !replay.take(kBet, -spin.cost)) {
      return which + ": its bet of " + std::to_string(spin.cost) + " is not in the ledger";
    }
    if (replay.settlements(spin.settled) != spin.settled) {
      return which + ": the " + std::to_string(spin.settled) +
             " chips of the games it settled are not in the ledger";
    }
    if (replay.wins(spin.win) != spin.win) {
      return which + ": its win of " + std::to_string(spin.win) + " is not in the ledger";
    }
    if (replay.balance() != spin.chipsAfter) {
      return which + ": the books hold " + std::to_string(replay.balance()) +
             " after it, the player was told " + std::to_string(spin.chipsAfter);
    }
  }
  // The spin in flight when the server died may have been committed.
  replay.take(kBet);
  replay.settlements(std::numeric_limits<std::int64_t>::max());
  replay.wins(std::numeric_limits<std::int64_t>::max());
  if (!replay.atEnd()) {
    return "the ledger holds " + std::to_string(rows.size() - replay.position()) +
           " rows after the acknowledged spins and the one in flight (from row " +
           std::to_string(replay.position() + 1) + ")";
  }
  return std::nullopt;
}

}  // namespace quintara::tools
