#pragma once
// The machine frame of one tier, in the tier's look (the metal and felt of its reel cells): a
// metal body with two pillars, a dark reel window behind the five reels, metal bars between the
// reels and a jewel level with each row. One node, so the frame is one cached raster under the
// reels.

#include "art/toolkit/Palette.h"
#include "runtime/Node.h"

namespace quintara::art {

class MachineFrameArt {
 public:
  // Named "<theme>Frame" ("commonerFrame", "nobleFrame", "royalFrame"); 958 x 473 from (0, 0).
  static runtime::Node::Ptr make(Tier tier);
};

}  // namespace quintara::art
