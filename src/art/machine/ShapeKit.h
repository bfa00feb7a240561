#pragma once
// Path and gradient helpers the reel and effect art share: stars, lit metal, vertical fades.
// Building-time only (never on a per-frame path).

#include <cstdint>

#include "runtime/Graphics.h"

namespace quintara::art {

class ShapeKit {
 public:
  // A closed star path of `points` tips between the outer and inner radii, the first tip up.
  static void star(runtime::Graphics& g, double cx, double cy, double outer, double inner,
                   int points, double turnDegrees = 0);
  // A vertical gradient from `top` to `bottom` over the height y0..y1.
  static runtime::Gradient vertical(double y0, double y1, std::uint32_t top, std::uint32_t bottom);
  // A radial gradient lit from the upper left, for coins and gems.
  static runtime::Gradient lit(double cx, double cy, double radius, std::uint32_t light,
                               std::uint32_t mid, std::uint32_t dark);
};

}  // namespace quintara::art
