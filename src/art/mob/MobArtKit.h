#pragma once
// Pieces shared by the mob game's symbols: fixed-box text fields for the texts the game writes,
// and the Commoner meadow with its bronze frame.

#include <string>
#include <string_view>

#include "art/toolkit/Label.h"
#include "runtime/Geometry.h"
#include "runtime/TextField.h"

namespace quintara::runtime {
class Graphics;
}

namespace quintara::art {

class MobArtKit {
 public:
  // A one-line (or, with `wrap`, word-wrapped) field that keeps the box it is given, so a text
  // written later is never cut off by a box fitted to the first one; takes no input.
  static runtime::TextField::Ptr field(std::string name, const LabelStyle& style,
                                       const runtime::Rect& box, std::string_view text = {},
                                       bool wrap = false);
  // Grass from light to dark green with tufts, inside a rounded bronze frame.
  static void meadow(runtime::Graphics& g, const runtime::Rect& area);
  // A dark hole with a mound of earth, its opening's middle at (cx, cy).
  static void hole(runtime::Graphics& g, double cx, double cy);
};

}  // namespace quintara::art
