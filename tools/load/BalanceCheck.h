#pragma once
// Checks one bot's balance against what the server tells it: after a spin, the "chips" of the
// own "gameInfo" pushed before the answer must be the chips before it, less what it cost (nothing
// on a free spin), plus its "winChips"; more only when a bonus game awarded by the spin before
// was left unplayed, which this spin settles (a gift game pays its picks then). A refused spin
// changes nothing. Feed it in the order the frames arrive; no I/O.

#include <cstdint>
#include <optional>
#include <string>

#include "net/TypedObject.h"

namespace quintara::tools {

class BalanceCheck {
 public:
  // The "chips" of an own "gameInfo" update.
  void chipsPushed(std::int64_t chips);
  // The "userSlots" of the machine's "getSlotsInfo" answer: how many free spins are left.
  void slotsKnown(const net::TypedObject& userSlots);
  // A spin goes out; `paidCost` is bet x lines, what it costs unless a free spin is left.
  void spinSent(std::int64_t paidCost);
  // The spin's answer: none when the balance adds up (or is not known yet), else what is wrong.
  std::optional<std::string> spinAnswered(const net::TypedObject& answer);

  // How often a pushed balance differed from the one before it.
  std::int64_t changes() const { return changes_; }
  std::optional<std::int64_t> chips() const { return chips_; }
  // Of the spin in flight: the chips when it went out and what it costs (0 for a free spin).
  std::optional<std::int64_t> chipsAtSend() const { return chipsAtSend_; }
  std::int64_t cost() const { return cost_; }

 private:
  std::optional<std::int64_t> chips_;
  std::optional<std::int64_t> chipsAtSend_;
  std::int64_t cost_ = 0;
  std::int32_t freeSpins_ = 0;
  bool bonusUnplayed_ = false;
  bool mayBeSettled_ = false;
  std::int64_t changes_ = 0;
};

}  // namespace quintara::tools
