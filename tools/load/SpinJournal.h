#pragma once
// What one bot's player was told of its spins, to hold against the ledger once the server has
// died and come back: every acknowledged spin (answered with success) with the chips before it,
// what it cost, what it settled of games left unplayed before, what it won and the chips after.
// check() replays the player's ledger rows against it. No I/O; one thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quintara::tools {

class SpinJournal {
 public:
  struct Spin {
    std::int64_t chipsBefore = 0;
    std::int64_t cost = 0;  // 0 for a free spin
    std::int64_t settled = 0;
    std::int64_t win = 0;
    std::int64_t chipsAfter = 0;
  };
  // One ledger row of the player, as the books hold it.
  struct Row {
    std::string reason;
    std::int64_t delta = 0;
    std::int64_t balanceAfter = 0;
  };

  void signedIn(std::int64_t userId) { userId_ = userId; }
  void acknowledged(const Spin& spin) { spins_.push_back(spin); }

  std::optional<std::int64_t> userId() const { return userId_; }
  const std::vector<Spin>& spins() const { return spins_; }

  // None when the player's rows (oldest first, the opening balance first) hold every
  // acknowledged spin exactly once and in order, with nothing between them, followed by the rows
  // of at most one more spin (sent and committed, its answer lost with the server); otherwise
  // what does not match.
  std::optional<std::string> check(const std::vector<Row>& rows) const;

 private:
  std::optional<std::int64_t> userId_;
  std::vector<Spin> spins_;
};

}  // namespace quintara::tools
