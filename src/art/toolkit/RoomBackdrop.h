#pragma once
// The backdrop of the full-screen windows: a deep wine room with a warm glow and faint carpet
// diamonds, the header strip with its gold rule along the top, and the framed content panel,
// centred and as wide at every screen width. Drawn into a StretchShape's area.

#include "runtime/Geometry.h"

namespace quintara::runtime {
class Graphics;
}

namespace quintara::art {

struct RoomLayout {
  double headerHeight;
  double panelWidth;
  double panelTop;  // in the area's units
  double panelBottom;
};

class RoomBackdrop {
 public:
  static void draw(runtime::Graphics& g, const runtime::Rect& area, const RoomLayout& layout);
  // The header strip alone, `h` tall along the area's top, with its gold rule and shadow.
  static void drawHeaderStrip(runtime::Graphics& g, const runtime::Rect& area, double h);
};

}  // namespace quintara::art
