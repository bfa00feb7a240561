#pragma once
// The twenty pay-line drawings of "lineMC": drawing n strokes pay line n through the centres of
// the cells it crosses (row per reel as the server's pay lines define them), from a numbered
// badge on the left pillar to one on the right, each line in its own colour. A drawing is split
// into one small node per segment so that showing all twenty caches little more than the lines
// themselves cover.

#include <array>
#include <cstdint>

#include "runtime/Node.h"

namespace quintara::art {

class PayLineArt {
 public:
  static constexpr int kLines = 20;

  // The row (0 top, 2 bottom) that `line` crosses on `reel`.
  static int row(int line, int reel) { return kRows[line][reel]; }
  static std::uint32_t colour(int line) { return kColours[line]; }
  // The number shown on the line's badges (lines are numbered from 1 for the player).
  static int shownNumber(int line) { return line + 1; }

  // One drawing, named "line<n>", taking no input.
  static runtime::Node::Ptr make(int line);
  // The container "lineMC": child n is drawing n.
  static runtime::Node::Ptr makeAll();

 private:
  static constexpr std::array<std::array<int, 5>, kLines> kRows{{
      {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
      {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}, {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {1, 0, 1, 2, 1},
      {1, 2, 1, 0, 1}, {0, 1, 0, 1, 0}, {2, 1, 2, 1, 2}, {1, 1, 0, 1, 1}, {1, 1, 2, 1, 1},
      {0, 1, 1, 1, 0}, {2, 1, 1, 1, 2}, {0, 2, 0, 2, 0}, {2, 0, 2, 0, 2}, {0, 2, 2, 2, 0},
  }};
  static constexpr std::array<std::uint32_t, kLines> kColours{{
      0xE6194B, 0x3CB44B, 0x4363D8, 0xFFE119, 0xF58231, 0xB13BE0, 0x42D4F4,
      0xF032E6, 0xBFEF45, 0xFABED4, 0x2FB8A8, 0xDCBEFF, 0xC68A3C, 0xFFFAC8,
      0xFF5C8A, 0xAAFFC3, 0xB5B528, 0xFFD8B1, 0xFFFFFF, 0xA9A9A9,
  }};
};

}  // namespace quintara::art
