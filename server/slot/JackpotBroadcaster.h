#pragma once
// Tells the room when a tier's jackpot changes ("updateSlotsInfo"). Every paid spin feeds the
// pool, so pushes are rate-limited per tier: at once after a jackpot is won, otherwise at most
// once per interval and only when the whole-chip amount moved. Owned by the slot commands for
// the life of the registry; game thread only.

#include <array>
#include <cstdint>

#include "server/slot/SlotTier.h"

namespace quintara::server {

class CommandContext;

class JackpotBroadcaster {
 public:
  static constexpr std::int64_t kDefaultIntervalMs = 1000;

  explicit JackpotBroadcaster(std::int64_t intervalMs = kDefaultIntervalMs)
      : intervalMs_(intervalMs) {}

  void changed(CommandContext& context, const SlotTier& tier, std::int64_t jackpotChips, bool won);
  // Whether changed() could push now: reading the pool (every server's shard) is left to when
  // it may be told.
  bool mayPush(const CommandContext& context, const SlotTier& tier, bool won) const;

 private:
  struct TierState {
    std::int64_t lastPushMs = 0;
    std::int64_t lastChips = -1;
  };
  std::int64_t intervalMs_;
  std::array<TierState, 4> tiers_{};  // by slotsId
};

}  // namespace quintara::server
