/*
 * Keeps each player's settings and play record per machine, and the jackpot pool of each tier. A
 * pool is split into a base row, which counts as the seed while it is absent, and shard rows that
 * spins add to. Reading sums the base and the shards, while taking or saving the pool removes the
 * shards. Several methods issue more than one statement, so they rely on the caller's transaction
 * to take effect as a unit.
 */
#include "server/slot/SlotStore.h"

#include "server/slot/IntListText.h"
#include "server/slot/Jackpot.h"
#include "server/slot/PayLines.h"
#include "server/storage/Database.h"

namespace quintara::server {

UserSlots SlotStore::defaults(const SlotTier& tier) {
  UserSlots slots;
  slots.bet = tier.betSteps.front();
  for (int line = 0; line < PayLines::kCount; ++line)
    slots.lines.push_back(line);
  return slots;
}

UserSlots SlotStore::userSlots(std::int64_t userId, const SlotTier& tier) const {
  auto q = db_.query(
      "SELECT bet, lines, auto_option, auto_value, free_spins FROM user_slots "
      "WHERE user_id = ?1 AND slots_id = ?2",
      userId, tier.slotsId);
  UserSlots slots = defaults(tier);
  // A missing row is normal for a new player and is not created here; saveUserSlots() or
  // markPlayed() inserts it.
  if (!q.next())
    return slots;
  slots.bet = q.int32(0);
  // Only this module writes the row; a damaged line list falls back to all lines.
  if (auto lines = IntListText::parse(q.text(1)); lines && !lines->empty()) {
    slots.lines = std::move(*lines);
  }
  slots.autoOption = q.text(2);
  slots.autoValue = q.int32(3);
  slots.freeSpins = q.int32(4);
  return slots;
}

// first_played_ms is left out on purpose: a row created by a spin keeps it null, so a later
// markPlayed() still reports the first entry.
void SlotStore::saveUserSlots(std::int64_t userId, const SlotTier& tier, const UserSlots& slots,
                              std::int64_t nowMs) {
  db_.execute(
      "INSERT INTO user_slots (user_id, slots_id, bet, lines, auto_option, auto_value, "
      "free_spins, last_played_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
      "ON CONFLICT (user_id, slots_id) DO UPDATE SET bet = excluded.bet, lines = excluded.lines, "
      "auto_option = excluded.auto_option, auto_value = excluded.auto_value, "
      "free_spins = excluded.free_spins, last_played_ms = excluded.last_played_ms",
      userId, tier.slotsId, slots.bet, IntListText::format(slots.lines), slots.autoOption,
      slots.autoValue, slots.freeSpins, nowMs);
}

// The entry counts as the first when there is no row or when its first_played_ms is null. On an
// existing row the upsert changes only the two times, so the defaults bound here never overwrite
// the player's saved bet and lines.
bool SlotStore::markPlayed(std::int64_t userId, const SlotTier& tier, std::int64_t nowMs) {
  bool first = true;
  {
    auto q =
        db_.query("SELECT first_played_ms FROM user_slots WHERE user_id = ?1 AND slots_id = ?2",
                  userId, tier.slotsId);
    if (q.next())
      first = q.isNull(0);
  }
  const UserSlots start = defaults(tier);
  db_.execute(
      "INSERT INTO user_slots (user_id, slots_id, bet, lines, first_played_ms, last_played_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?5) "
      "ON CONFLICT (user_id, slots_id) DO UPDATE SET "
      "first_played_ms = COALESCE(user_slots.first_played_ms, excluded.first_played_ms), "
      "last_played_ms = excluded.last_played_ms",
      userId, tier.slotsId, start.bet, IntListText::format(start.lines), nowMs);
  return first;
}

bool SlotStore::playedAny(std::int64_t userId) const {
  auto q = db_.query(
      "SELECT 1 FROM user_slots WHERE user_id = ?1 AND first_played_ms IS NOT NULL LIMIT 1",
      userId);
  return q.next();
}

// The base is stored as whole chips plus a remainder, so it is put back together as amount x
// kUnitsPerChip + fraction. With no base row and shards of 30 and 50 units, the result is the seed
// plus 80.
std::int64_t SlotStore::jackpotUnits(const SlotTier& tier) const {
  auto q = db_.query(
      "SELECT COALESCE((SELECT amount * ?3 + fraction FROM jackpots WHERE slots_id = ?1), ?2) "
      "+ COALESCE((SELECT CAST(SUM(units) AS BIGINT) FROM jackpot_shards WHERE slots_id = ?1), 0)",
      tier.slotsId, Jackpot::seedUnits(tier.jackpot), Jackpot::kUnitsPerChip);
  // A SELECT of plain expressions without FROM yields exactly one row, so the result of next()
  // needs no check.
  q.next();
  return q.int64(0);
}

// The units given must already include the shards, because these are deleted and not added in.
// Leaving them in place would count them twice in jackpotUnits().
void SlotStore::saveJackpotUnits(const SlotTier& tier, std::int64_t units, std::int64_t nowMs) {
  db_.execute("DELETE FROM jackpot_shards WHERE slots_id = ?1", tier.slotsId);
  db_.execute(
      "INSERT INTO jackpots (slots_id, amount, fraction, updated_ms) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT (slots_id) DO UPDATE SET amount = excluded.amount, "
      "fraction = excluded.fraction, updated_ms = excluded.updated_ms",
      tier.slotsId, units / Jackpot::kUnitsPerChip, units % Jackpot::kUnitsPerChip, nowMs);
}

// The addition happens inside the statement, so no earlier read of the shard is needed. The first
// feed after the shards were removed inserts a fresh row.
void SlotStore::addJackpotUnits(const SlotTier& tier, std::int64_t units, std::int64_t nowMs) {
  db_.execute(
      "INSERT INTO jackpot_shards (slots_id, shard, units, updated_ms) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT (slots_id, shard) DO UPDATE SET "
      "units = jackpot_shards.units + excluded.units, updated_ms = excluded.updated_ms",
      tier.slotsId, db_.shard(), units, nowMs);
}

// With both kinds of rows gone, jackpotUnits() falls back to the seed by itself, so no new base
// row has to be written.
std::int64_t SlotStore::takeJackpotUnits(const SlotTier& tier) {
  // Deleting the rows reads and claims them at once: a server feeding a shard meanwhile either
  // comes after the win (a new shard) or loses the race and runs again.
  std::int64_t units = Jackpot::seedUnits(tier.jackpot);
  {
    auto q = db_.query("DELETE FROM jackpots WHERE slots_id = ?1 RETURNING amount, fraction",
                       tier.slotsId);
    // Without a base row the pool still stands on its seed, so units keeps the value it was given
    // above.
    if (q.next())
      units = q.int64(0) * Jackpot::kUnitsPerChip + q.int64(1);
  }
  auto q =
      db_.query("DELETE FROM jackpot_shards WHERE slots_id = ?1 RETURNING units", tier.slotsId);
  while (q.next())
    units += q.int64(0);
  return units;
}

}  // namespace quintara::server
