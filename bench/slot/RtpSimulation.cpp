/*
 * Plays paid spins one after another against one jackpot pool and one seeded generator, both
 * carried from spin to spin. A shared lambda draws each spin, adds its wins to the report and
 * returns the free spins awarded, which are played out before the next paid spin.
 */
#include "RtpSimulation.h"

#include <array>
#include <bit>
#include <random>

#include "server/slot/GiftPicks.h"
#include "server/slot/Jackpot.h"
#include "server/slot/SpinEvaluator.h"

namespace quintara::server {

RtpReport RtpSimulation::run(const ReelSet& reels, const JackpotRules& jackpot, std::int64_t bet,
                             std::uint32_t playedLines, std::int64_t paidSpins,
                             std::uint64_t seed) {
  std::mt19937_64 random(seed);
  // Indexed by an award's times, so a gift award must carry 1 to 3; slot 0 stays zero.
  std::array<double, 4> giftValue{};
  for (int times = 1; times <= 3; ++times)
    giftValue[times] = GiftPicks::expectedWinMultiple(times);
  // 85 in 100 mobs are ordinary (half the bet), the rest special (the whole bet).
  const double mobBase = kAssumedMobSmashes * (0.85 * (bet / 2) + 0.15 * bet);

  RtpReport report;
  // The bet is per line: 10 with 20 bits set costs 200.
  const std::int64_t cost = bet * std::popcount(playedLines);
  std::int64_t pool = Jackpot::seedUnits(jackpot);
  auto play = [&]() -> int {
    const SpinOutcome outcome = SpinEvaluator::evaluate(reels.spin(random), playedLines);
    report.lineWins += static_cast<double>(outcome.lineMultiple * bet);
    if (outcome.jackpot) {
      report.jackpotWins += static_cast<double>(Jackpot::chips(pool));
      ++report.jackpotHits;
      pool = Jackpot::seedUnits(jackpot);
    }
    for (int i = 0; i < outcome.awardCount; ++i) {
      const BonusAward& award = outcome.awards[i];
      if (award.kind == BonusGameKind::Gift) {
        report.giftWins += giftValue[award.times] * static_cast<double>(bet);
        ++report.giftAwards;
      } else {
        report.mobWins += mobBase * award.times;
        ++report.mobAwards;
      }
    }
    return outcome.freeSpins;
  };
  for (std::int64_t spin = 0; spin < paidSpins; ++spin) {
    ++report.paidSpins;
    report.cost += static_cast<double>(cost);
    // Added before the draw, so a jackpot hit also pays out this spin's own contribution; free
    // spins add nothing.
    pool += Jackpot::contributionUnits(jackpot, cost);
    int pending = play();
    // Free spins can award more: with 2 pending, one that awards 3 leaves 4.
    while (pending > 0) {
      --pending;
      ++report.freeSpins;
      pending += play();
    }
  }
  return report;
}

}  // namespace quintara::server
