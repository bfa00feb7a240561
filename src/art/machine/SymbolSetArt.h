#pragma once
// A tier's symbol set ("zSlotAll", "zSlotAllNoble", "zSlotAllRoyal"): a clip whose frame 1 is
// the still cell and whose further frames are the highlight (a glow pulsing round the cell,
// a flash and twinkling stars), with the child "all_icon", a clip of one frame per symbol
// (symbol id n on frame n + 1). Highlight frames only move and fade children, so playing it
// redraws no raster.

#include "runtime/Clip.h"

namespace quintara::art {

struct TierLook;

class SymbolSetArt {
 public:
  static constexpr int HIGHLIGHT_FRAMES = 24;  // frames of the whole timeline, still frame included
  static runtime::Clip::Ptr make(const TierLook& look);

 private:
  static runtime::Node::Ptr cellBack(const TierLook& look);
  static runtime::Clip::Ptr icons(const TierLook& look);
};

}  // namespace quintara::art
