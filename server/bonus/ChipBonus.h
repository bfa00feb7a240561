#pragma once
// The timed chip bonus: a player may collect `chips` once every `interval`, on the server's clock
// alone. A player who cannot afford the cheapest spin gets it at once, however long ago the last
// one was, but that only once per UTC day. Every collection restarts the interval. Credited
// through the Ledger with its own reason. Cheap to construct; game thread only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quintara::server {

class Database;

struct ChipBonusRules {
  std::int64_t chips = 10000;
  std::chrono::minutes interval{240};
};

namespace ledger_reason {
inline constexpr std::string_view kChipBonus = "bonus.timed";
}  // namespace ledger_reason

class ChipBonus {
 public:
  ChipBonus(Database& db, ChipBonusRules rules, std::int64_t nowMs)
      : db_(db), rules_(rules), nowMs_(nowMs) {}

  struct Offer {
    std::int64_t chips = 0;
    // When the player may collect next, in ms since the epoch; at or before now when due now.
    std::int64_t nextMs = 0;
    bool due = false;
  };
  // The player's bonus as it stands now.
  Offer offer(std::int64_t userId) const;

  struct Collection {
    std::int64_t credited = 0;  // 0: not due, nothing changed
    Offer next;                 // the offer after the collection (or the unchanged one)
  };
  // Credits the bonus when it is due, once: the claim is written with a guard on the state that
  // was read, in the same transaction as the credit.
  Collection collect(std::int64_t userId);

  // The cheapest spin there is (the smallest bet on one line).
  static std::int64_t cheapestSpin();

 private:
  struct Claim {
    std::int64_t collectedMs = 0;
    std::optional<std::int64_t> rescueDay;
  };
  std::optional<Claim> lastClaim(std::int64_t userId) const;
  // Whether the player gets the bonus now by the once-a-day rule rather than the interval.
  bool rescueDue(std::int64_t userId, const std::optional<Claim>& claim) const;
  Offer offerFor(std::int64_t userId, const std::optional<Claim>& claim) const;

  Database& db_;
  ChipBonusRules rules_;
  std::int64_t nowMs_;
};

}  // namespace quintara::server
