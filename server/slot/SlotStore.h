#pragma once
// The slot tables of one player and of the tiers: settings and free spins per machine, the
// record of play, and the jackpot pools. Prepared statements through the Database; call inside
// the handler's Transaction. Cheap to construct; game thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "server/slot/SlotTier.h"

namespace quintara::server {

class Database;

struct UserSlots {
  std::int32_t bet = 0;
  std::vector<std::int32_t> lines;
  std::string autoOption;
  std::int32_t autoValue = 0;
  std::int32_t freeSpins = 0;
};

class SlotStore {
 public:
  explicit SlotStore(Database& db) : db_(db) {}

  // What a player who never played the tier starts with: its smallest bet on all twenty lines.
  static UserSlots defaults(const SlotTier& tier);

  // The player's record on the tier, or the defaults when there is none.
  UserSlots userSlots(std::int64_t userId, const SlotTier& tier) const;
  void saveUserSlots(std::int64_t userId, const SlotTier& tier, const UserSlots& slots,
                     std::int64_t nowMs);
  // Records an entry into the machine; true the first time the player ever enters it.
  bool markPlayed(std::int64_t userId, const SlotTier& tier, std::int64_t nowMs);
  // Whether the player has entered any machine before.
  bool playedAny(std::int64_t userId) const;

  // The tier's pool in Jackpot units: its base (the seed when none was stored) and every
  // server's shard. Reads all shards: a spin that only feeds the pool calls addJackpotUnits
  // alone, so that spins of several servers do not wait for each other.
  std::int64_t jackpotUnits(const SlotTier& tier) const;
  // Sets the pool (shards emptied into the base).
  void saveJackpotUnits(const SlotTier& tier, std::int64_t units, std::int64_t nowMs);
  // Adds to the pool, on this connection's shard alone.
  void addJackpotUnits(const SlotTier& tier, std::int64_t units, std::int64_t nowMs);
  // Empties the whole pool and returns it; the pool starts again from the seed.
  std::int64_t takeJackpotUnits(const SlotTier& tier);

 private:
  Database& db_;
};

}  // namespace quintara::server
