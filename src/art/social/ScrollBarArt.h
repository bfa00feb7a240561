#pragma once
// "zScrollBarVaro": the thin bar of a kinetic list, standing upright from the origin: the track
// "scrollBackground" (a dark translucent capsule kWidth x kHeight) and over it the gold thumb
// "scrollChild" (shown with the hand cursor), kThumbInset shorter at each end. The game sets
// their lengths by scaling; both keep their round ends.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class ScrollBarArt {
 public:
  static constexpr double kWidth = 10;
  static constexpr double kHeight = 100;
  static constexpr double kThumbInset = 2;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

// Registers "zScrollBarVaro".
void registerScrollBarArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
