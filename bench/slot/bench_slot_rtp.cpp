// Return to player of each tier over a million paid spins on all twenty lines, at the tier's
// lowest and highest bet (the jackpot seed weighs most at the lowest), plus the cost of one
// spin's draw and evaluation. Counters: rtp and its parts, as fractions of the amount staked.

#include <benchmark/benchmark.h>

#include <random>

#include "RtpSimulation.h"
#include "server/slot/PayLines.h"
#include "server/slot/SlotTier.h"
#include "server/slot/SpinEvaluator.h"

namespace {

using namespace quintara::server;

constexpr std::int64_t kPaidSpins = 1'000'000;

void BM_SlotRtp(benchmark::State& state) {
  const SlotTier& tier = *SlotTiers::find(state.range(0));
  const std::int64_t bet = state.range(1) == 0 ? tier.betSteps.front() : tier.betSteps.back();
  RtpReport report;
  for (auto _ : state) {
    report = RtpSimulation::run(tier.reels, tier.jackpot, bet, PayLines::kAllLines, kPaidSpins,
                                static_cast<std::uint64_t>(tier.slotsId) * 7919);
  }
  state.SetLabel(std::string(tier.name) + " bet " + std::to_string(bet));
  state.counters["rtp"] = report.rtp();
  state.counters["lines"] = report.lineWins / report.cost;
  state.counters["jackpot"] = report.jackpotWins / report.cost;
  state.counters["gift"] = report.giftWins / report.cost;
  state.counters["mob"] = report.mobWins / report.cost;
  state.counters["freePerPaid"] =
      static_cast<double>(report.freeSpins) / static_cast<double>(report.paidSpins);
  state.counters["jackpotHits"] = static_cast<double>(report.jackpotHits);
}
BENCHMARK(BM_SlotRtp)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SpinDrawAndEvaluate(benchmark::State& state) {
  const SlotTier& tier = *SlotTiers::find(1);
  std::mt19937_64 random(1);
  for (auto _ : state) {
    const SpinOutcome outcome =
        SpinEvaluator::evaluate(tier.reels.spin(random), PayLines::kAllLines);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_SpinDrawAndEvaluate);

}  // namespace

BENCHMARK_MAIN();
