/*
 * Keeps the last pushed balance and compares it, at each answer, with what the spin should have
 * left. spinSent freezes the chips, the cost and whether a bonus game is open; pushes then move
 * the balance, and spinAnswered judges the result and takes over the state for the next spin. The
 * calls must therefore follow the order of the traffic.
 */
#include "BalanceCheck.h"

namespace quintara::tools {

void BalanceCheck::chipsPushed(std::int64_t chips) {
  if (chips_ && *chips_ != chips) {
    ++changes_;
  }
  chips_ = chips;
}

void BalanceCheck::slotsKnown(const net::TypedObject& userSlots) {
  freeSpins_ = userSlots.getInt("freeSpins").value_or(0);
}

void BalanceCheck::spinSent(std::int64_t paidCost) {
  chipsAtSend_ = chips_;
  // The count comes from the latest "userSlots", so a free spin is expected to cost 0 whatever the
  // bet.
  cost_ = freeSpins_ > 0 ? 0 : paidCost;
  mayBeSettled_ = bonusUnplayed_;
}

std::optional<std::string> BalanceCheck::spinAnswered(const net::TypedObject& answer) {
  const std::optional<std::int64_t> before = chipsAtSend_;
  chipsAtSend_.reset();
  if (answer.getBool("success") != true) {
    if (before && chips_ != before) {
      return "a refused spin moved the balance from " + std::to_string(*before) + " to " +
             std::to_string(chips_.value_or(0));
    }
    return std::nullopt;
  }
  const net::TypedObject* result = answer.getObject("spinResult");
  const net::TypedObject* userSlots = answer.getObject("userSlots");
  const std::optional<std::int64_t> win =
      result != nullptr ? result->getLong("winChips") : std::nullopt;
  if (win == std::nullopt || userSlots == nullptr) {
    return std::string("a spin answer without \"spinResult\".\"winChips\" or \"userSlots\"");
  }
  const net::ObjectArray* awards = result->getObjectArray("bonusGames");
  const bool settles = mayBeSettled_;
  bonusUnplayed_ = awards != nullptr && !awards->empty();
  slotsKnown(*userSlots);
  if (!before || !chips_) {
    return std::nullopt;
  }
  // For example, 1000 - 40 + 100 gives 1060; when a bonus game may be settled, anything above that
  // passes too.
  const std::int64_t expected = *before - cost_ + *win;
  if (*chips_ == expected || (settles && *chips_ > expected)) {
    return std::nullopt;
  }
  return "balance " + std::to_string(*chips_) + " after a spin from " + std::to_string(*before) +
         " costing " + std::to_string(cost_) + " and winning " + std::to_string(*win) +
         " (expected " + (settles ? "at least " : "") + std::to_string(expected) + ")";
}

}  // namespace quintara::tools
