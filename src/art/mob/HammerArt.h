#pragma once
// "Harmer", the mob game's flying hammer: a clip centred on its origin. Frame 1 is the flying
// look (a bronze mallet in a golden glow); from the frame labelled "run" it smashes down with a
// bang, then spins away and fades, and stops on its last, empty frame.

#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class HammerArt {
 public:
  static constexpr int kRunFrame = 2;

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
  // The mallet alone, drawn upright around its origin (also for the start screen).
  static runtime::Node::Ptr mallet();
};

}  // namespace quintara::art
