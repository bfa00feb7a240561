/*
 * Adds a star path to a Graphics on which the caller has set the fill and line style, and builds
 * two gradients from plain coordinates, keeping nothing between calls.
 */
#include "art/machine/ShapeKit.h"

#include <cmath>
#include <numbers>

namespace quintara::art {

void ShapeKit::star(runtime::Graphics& g, double cx, double cy, double outer, double inner,
                    int points, double turnDegrees) {
  const int corners = points * 2;
  for (int i = 0; i < corners; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    // The -90 degrees point the first tip up, as y grows downwards. Corners are pi / points apart:
    // with 5 points at -90, -54, -18 degrees and so on, outer and inner in turn.
    const double a =
        (turnDegrees - 90.0) * std::numbers::pi / 180.0 + std::numbers::pi * i / points;
    const double x = cx + r * std::cos(a);
    const double y = cy + r * std::sin(a);
    if (i == 0) {
      g.moveTo(x, y);
    } else {
      g.lineTo(x, y);
    }
  }
  g.closePath();
}

runtime::Gradient ShapeKit::vertical(double y0, double y1, std::uint32_t top,
                                     std::uint32_t bottom) {
  return runtime::Gradient::linear({0, y0}, {0, y1}, {{0, top, 1}, {1, bottom, 1}});
}

runtime::Gradient ShapeKit::lit(double cx, double cy, double radius, std::uint32_t light,
                                std::uint32_t mid, std::uint32_t dark) {
  // The focus is about 0.53 of the radius from the centre, so it stays inside the circle.
  return runtime::Gradient::radial({cx, cy}, radius, {cx - radius * 0.35, cy - radius * 0.4},
                                   {{0, light, 1}, {0.55, mid, 1}, {1, dark, 1}});
}

}  // namespace quintara::art
