#pragma once
// Rounded panels: a border, a vertical gradient body and a thin gloss highlight on the upper
// part. Drawn once into a node's Graphics (the raster is cached).

#include <cstdint>
#include <string>

#include "art/toolkit/Palette.h"
#include "runtime/Geometry.h"
#include "runtime/Node.h"

namespace quintara::runtime {
class Graphics;
}

namespace quintara::art {

struct PanelStyle {
  std::uint32_t top = Palette::kWineLight;
  std::uint32_t bottom = Palette::kWineDark;
  std::uint32_t border = Palette::kGold;
  double borderWidth = 3;
  double radius = 14;
  // Opacity of the white gloss over the upper part (0: none).
  double gloss = 0.22;
  double alpha = 1;
};

class Panel {
 public:
  static void draw(runtime::Graphics& g, const runtime::Rect& r, const PanelStyle& style);
  static runtime::Node::Ptr make(std::string name, const runtime::Rect& r, const PanelStyle& style);

  // Ready-made looks.
  static PanelStyle frame();  // wine body, gold border
  static PanelStyle metal(Tier tier);
  static PanelStyle accent(Tier tier);
  static PanelStyle social();  // the social network's blue
  // The same panel pressed (darker) or disabled (grey).
  static PanelStyle pressed(const PanelStyle& style);
  static PanelStyle disabled(const PanelStyle& style);
};

}  // namespace quintara::art
