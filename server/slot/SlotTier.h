#pragma once
// The three machine tiers: slotsId, bet steps, reel strips and jackpot rules. A static table,
// read-only and shared by the handlers and the return-to-player simulation.

#include <cstdint>
#include <span>
#include <string_view>

#include "server/slot/Jackpot.h"
#include "server/slot/ReelSet.h"

namespace quintara::server {

struct SlotTier {
  int slotsId = 0;
  std::string_view name;
  std::span<const std::int32_t> betSteps;  // ascending, all even
  ReelSet reels;
  JackpotRules jackpot;

  bool isBetStep(std::int64_t bet) const;
};

class SlotTiers {
 public:
  static constexpr int kLines = 20;  // every tier offers the twenty pay lines

  // The tier with that slotsId (1 Commoner, 2 Noble, 3 Royal), or nullptr.
  static const SlotTier* find(std::int64_t slotsId);
  static std::span<const SlotTier> all();
};

}  // namespace quintara::server
