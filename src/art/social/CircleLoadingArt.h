#pragma once
// "zCircleLoading": the busy circle lists show while their data is on its way, a gold arc with a
// fading tail turning round a dark disc, centred on its origin. A looping clip whose frames only
// turn the arc, so playing it redraws no raster.

#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class CircleLoadingArt {
 public:
  static constexpr double kRadius = 36;
  static constexpr int kFrames = 24;  // one turn
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
