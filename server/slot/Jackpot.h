#pragma once
// Progressive jackpot arithmetic of a tier. The pool is kept in ten-thousandths of a chip so
// that a contribution of a fraction of a small bet is never lost; it is shown and paid in whole
// chips and starts again from the seed after a win.

#include <cstdint>

namespace quintara::server {

struct JackpotRules {
  std::int64_t seedChips = 0;
  std::int32_t contributionBasisPoints = 0;  // of each paid spin's cost
};

class Jackpot {
 public:
  static constexpr std::int64_t kUnitsPerChip = 10000;

  static constexpr std::int64_t seedUnits(const JackpotRules& rules) {
    return rules.seedChips * kUnitsPerChip;
  }
  // Pool units added by a spin that cost `costChips` (0 for a free spin).
  static constexpr std::int64_t contributionUnits(const JackpotRules& rules,
                                                  std::int64_t costChips) {
    return costChips * rules.contributionBasisPoints;  // bp / 10000 chip per chip
  }
  static constexpr std::int64_t chips(std::int64_t units) { return units / kUnitsPerChip; }
};

}  // namespace quintara::server
