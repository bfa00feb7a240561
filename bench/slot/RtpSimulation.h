#pragma once
// Plays paid spins of one tier at a fixed bet and line set, with every free spin they award,
// and adds up what the reels, the jackpot and the bonus games return. Bonus games count at their
// expected value: the gift game exactly, the mob game for a player who smashes
// kAssumedMobSmashes mobs (its real value depends on the player).

#include <cstdint>

#include "server/slot/ReelSet.h"
#include "server/slot/SlotTier.h"

namespace quintara::server {

struct RtpReport {
  std::int64_t paidSpins = 0;
  std::int64_t freeSpins = 0;
  double cost = 0;
  double lineWins = 0;
  double jackpotWins = 0;
  double giftWins = 0;
  double mobWins = 0;
  std::int64_t jackpotHits = 0;
  std::int64_t giftAwards = 0;
  std::int64_t mobAwards = 0;

  double total() const { return lineWins + jackpotWins + giftWins + mobWins; }
  double rtp() const { return cost > 0 ? total() / cost : 0; }
};

class RtpSimulation {
 public:
  static constexpr int kAssumedMobSmashes = 40;

  static RtpReport run(const ReelSet& reels, const JackpotRules& jackpot, std::int64_t bet,
                       std::uint32_t playedLines, std::int64_t paidSpins, std::uint64_t seed);
};

}  // namespace quintara::server
