#pragma once
// The art of the screens at rest: "zCardShimmer", a slanted band of light that sweeps across a
// lobby tier card, and "zDriftingLight", a soft warm glow that drifts over the sign-in screen.
// Both are plain shapes with their origin at the centre, made to be moved and never to take input.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class IdleArt {
 public:
  static constexpr double kShimmerWidth = 90;
  static constexpr double kShimmerHeight = 560;
  static constexpr double kLightRadius = 90;

  static void registerSymbols(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeShimmer(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeDriftingLight(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
