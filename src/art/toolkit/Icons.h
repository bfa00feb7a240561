#pragma once
// Small drawn motifs of the casino look (chips, stars, crowns, shields, gears, people, marks),
// each drawn into a Graphics around the given place in local units.

#include <cstdint>

#include "art/toolkit/Palette.h"
#include "runtime/Geometry.h"

namespace quintara::runtime {
class Graphics;
}

namespace quintara::art {

class Icons {
 public:
  // A gold chip with a rim of notches and an inner ring.
  static void coin(runtime::Graphics& g, double cx, double cy, double r,
                   std::uint32_t face = Palette::kGold, std::uint32_t rim = Palette::kGoldDark);
  static void star(runtime::Graphics& g, double cx, double cy, double outer, double inner,
                   std::uint32_t colour, double alpha = 1, int points = 5);
  static void crown(runtime::Graphics& g, const runtime::Rect& box, std::uint32_t colour,
                    std::uint32_t jewel);
  static void shield(runtime::Graphics& g, const runtime::Rect& box, std::uint32_t colour,
                     std::uint32_t trim);
  static void gear(runtime::Graphics& g, double cx, double cy, double r, std::uint32_t colour);
  static void person(runtime::Graphics& g, const runtime::Rect& box, std::uint32_t colour,
                     double alpha = 1);
  static void check(runtime::Graphics& g, double cx, double cy, double r);
  static void plus(runtime::Graphics& g, double cx, double cy, double size, double thickness,
                   std::uint32_t colour);
};

}  // namespace quintara::art
