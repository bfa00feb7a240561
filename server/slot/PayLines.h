#pragma once
// The twenty pay lines of the 5 x 3 machine: for each line, the row it crosses on each reel
// (0 top, 1 middle, 2 bottom). Line n is the one the client draws as pay-line drawing n.
//
//   line  reel0 reel1 reel2 reel3 reel4      line  reel0 reel1 reel2 reel3 reel4
//     0     1     1     1     1     1         10     1     2     1     0     1
//     1     0     0     0     0     0         11     0     1     0     1     0
//     2     2     2     2     2     2         12     2     1     2     1     2
//     3     0     1     2     1     0         13     1     1     0     1     1
//     4     2     1     0     1     2         14     1     1     2     1     1
//     5     0     0     1     2     2         15     0     1     1     1     0
//     6     2     2     1     0     0         16     2     1     1     1     2
//     7     1     0     0     0     1         17     0     2     0     2     0
//     8     1     2     2     2     1         18     2     0     2     0     2
//     9     1     0     1     2     1         19     0     2     2     2     0

#include <array>
#include <cstdint>

#include "server/slot/SlotGrid.h"

namespace quintara::server {

class PayLines {
 public:
  static constexpr int kCount = 20;
  static constexpr std::uint32_t kAllLines = (1u << kCount) - 1;

  static constexpr int row(int line, int reel) { return kRows[line][reel]; }
  static constexpr int cell(int line, int reel) { return cellNumber(reel, row(line, reel)); }

 private:
  static constexpr std::array<std::array<std::uint8_t, kReelCount>, kCount> kRows{{
      {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
      {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}, {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {1, 0, 1, 2, 1},
      {1, 2, 1, 0, 1}, {0, 1, 0, 1, 0}, {2, 1, 2, 1, 2}, {1, 1, 0, 1, 1}, {1, 1, 2, 1, 1},
      {0, 1, 1, 1, 0}, {2, 1, 1, 1, 2}, {0, 2, 0, 2, 0}, {2, 0, 2, 0, 2}, {0, 2, 2, 2, 0},
  }};
};

}  // namespace quintara::server
