#pragma once
// The big-win ("zBigWinEffect") and jackpot ("zJackpotEffect") displays, centred on the origin
// (the machine places them at its centre): turning light rays behind a plaque whose words pop
// in, coins showering round it, everything fading out at the end: about 3 s for the big win and
// 4 s for the jackpot at 60 frames a second, so that the amount the machine counts up over it in
// a field of its own (within a second) stays readable for two seconds or more.

#include <cstdint>
#include <string_view>

#include "runtime/Clip.h"

namespace quintara::art {

class WinBannerArt {
 public:
  struct Look {
    std::string_view words;   // "BIG WIN", "JACKPOT"
    std::uint32_t rays;       // colour of the light rays
    std::uint32_t plaqueTop;  // plaque gradient
    std::uint32_t plaqueBottom;
    std::uint32_t edge;     // plaque edge
    std::uint32_t letters;  // word colour
    int frames;             // length of the display
    int coins;              // coins showering round the plaque
  };
  static const Look& bigWin();
  static const Look& jackpot();
  static runtime::Clip::Ptr make(const Look& look);
};

}  // namespace quintara::art
