/*
 * Decides when a player may collect the bonus and credits it. An offer is worked out from the last
 * claim, the interval, the balance and the UTC day, all against the one time given at
 * construction. collect makes the same decision, then writes the claim and the ledger entry in one
 * transaction and works the offer out afresh.
 */
#include "server/bonus/ChipBonus.h"

#include <algorithm>
#include <string>

#include "server/slot/SlotTier.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// Rounds down for times before 1970 too, where plain division would round towards zero: -1 ms
// gives 0 / kDayMs - 1 = -1, not day 0.
std::int64_t utcDay(std::int64_t ms) {
  return ms >= 0 ? ms / kDayMs : (ms + 1) / kDayMs - 1;
}

}  // namespace

// Takes the first bet step of a tier as its smallest, so the steps must be ascending, and neither
// the tiers nor the steps may be empty.
std::int64_t ChipBonus::cheapestSpin() {
  std::int64_t cheapest = SlotTiers::all().front().betSteps.front();
  for (const SlotTier& tier : SlotTiers::all()) {
    cheapest = std::min<std::int64_t>(cheapest, tier.betSteps.front());
  }
  return cheapest;
}

// No row means the player never collected. A NULL rescue_day means no rescue so far, which is kept
// apart from day 0.
std::optional<ChipBonus::Claim> ChipBonus::lastClaim(std::int64_t userId) const {
  auto q =
      db_.query("SELECT collected_ms, rescue_day FROM chip_bonuses WHERE user_id = ?1", userId);
  if (!q.next()) {
    return std::nullopt;
  }
  Claim claim{q.int64(0), std::nullopt};
  if (!q.isNull(1)) {
    claim.rescueDay = q.int64(1);
  }
  return claim;
}

bool ChipBonus::rescueDue(std::int64_t userId, const std::optional<Claim>& claim) const {
  if (claim && claim->rescueDay == utcDay(nowMs_)) {
    return false;
  }
  return Ledger(db_).balance(userId) < cheapestSpin();
}

ChipBonus::Offer ChipBonus::offerFor(std::int64_t userId, const std::optional<Claim>& claim) const {
  Offer offer;
  offer.chips = rules_.chips;
  // A player who never collected may collect at once.
  const std::int64_t timedMs =
      claim ? claim->collectedMs +
                  std::chrono::duration_cast<std::chrono::milliseconds>(rules_.interval).count()
            : nowMs_;
  offer.nextMs = timedMs;
  // The balance matters only while the interval runs; a timed bonus that is due never uses up the
  // day's rescue.
  if (timedMs > nowMs_) {
    if (rescueDue(userId, claim)) {
      offer.nextMs = nowMs_;
    } else if (claim && claim->rescueDay == utcDay(nowMs_) &&
               Ledger(db_).balance(userId) < cheapestSpin()) {
      // Broke and already rescued today: tomorrow's rescue may come before the interval ends.
      offer.nextMs = std::min(timedMs, (utcDay(nowMs_) + 1) * kDayMs);
    }
  }
  offer.due = offer.nextMs <= nowMs_;
  return offer;
}

ChipBonus::Offer ChipBonus::offer(std::int64_t userId) const {
  return offerFor(userId, lastClaim(userId));
}

ChipBonus::Collection ChipBonus::collect(std::int64_t userId) {
  const std::optional<Claim> claim = lastClaim(userId);
  const Offer before = offerFor(userId, claim);
  if (!before.due) {
    return {0, before};
  }
  const std::int64_t intervalMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(rules_.interval).count();
  // The offer is due, so a collection before the interval's end can only be a rescue.
  const bool rescue = claim && nowMs_ < claim->collectedMs + intervalMs;
  // A timed collection carries the old rescue day along; dropping it would allow a second rescue
  // on the same day.
  const std::optional<std::int64_t> rescueDay = rescue ? std::optional<std::int64_t>(utcDay(nowMs_))
                                                       : (claim ? claim->rescueDay : std::nullopt);

  Transaction transaction(db_);
  int written = 0;
  if (!claim) {
    written = db_.execute(
        "INSERT INTO chip_bonuses (user_id, collected_ms, rescue_day) VALUES (?1, ?2, ?3) "
        "ON CONFLICT DO NOTHING",
        userId, nowMs_, rescueDay);
  } else {
    // The guard on the state read above makes the credit once-only even if two collections
    // raced.
    written = db_.execute(
        "UPDATE chip_bonuses SET collected_ms = ?2, rescue_day = ?3 "
        "WHERE user_id = ?1 AND collected_ms = ?4",
        userId, nowMs_, rescueDay, claim->collectedMs);
  }
  // No row written means that another collection changed the claim first. Nothing is credited, and
  // the offer is read anew.
  if (written != 1) {
    return {0, offer(userId)};
  }
  // The reference holds the kind and the UTC day: a timed collection at 1700000000000 ms gives
  // "timed:19675".
  Ledger(db_).move(userId, rules_.chips, ledger_reason::kChipBonus,
                   std::string(rescue ? "rescue:" : "timed:") + std::to_string(utcDay(nowMs_)),
                   nowMs_);
  transaction.commit();
  return {rules_.chips, offerFor(userId, lastClaim(userId))};
}

}  // namespace quintara::server
