#pragma once
// The free-spin windows, each a panel centred on the origin that the player taps through:
// "zGetFreeSpinWindow" (the free spins just won, "freeSpinNumberTxt"), "zFreeSpinWindow" (free
// spins left from an earlier visit, the sentence in "freeSpinNumberTxt") and
// "zFreeSpinFinishWindow" (spins played "freeSpinNumberTxt", chips won "winChipsNumberTxt").

#include "runtime/Node.h"

namespace quintara::art {

class FreeSpinWindowsArt {
 public:
  static runtime::Node::Ptr makeGetFreeSpin();
  static runtime::Node::Ptr makeFreeSpin();
  static runtime::Node::Ptr makeFreeSpinFinish();
};

}  // namespace quintara::art
