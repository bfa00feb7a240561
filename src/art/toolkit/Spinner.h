#pragma once
// A busy indicator: a ring of dots of fading opacity that turns one dot per few display frames
// (a looping clip centred on its origin).

#include <cstdint>
#include <string>

#include "runtime/Clip.h"

namespace quintara::art {

class Spinner {
 public:
  static constexpr int kDots = 12;
  static runtime::Clip::Ptr make(std::string name, double radius, std::uint32_t colour,
                                 int framesPerDot = 4);
};

}  // namespace quintara::art
