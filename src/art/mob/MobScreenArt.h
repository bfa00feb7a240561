#pragma once
// The mob game's screens, each 960 x 473 (the bonus game area) with its origin at the top left.
// "CommonerMobStartScreen" (behaviour "MobStartScreen"): title, how to play, the text field
// "_multiplierDisplay" (formatted text) and the button "_startButton".
// "CommonerMobGameplayScreen" (behaviour "MobGameplayScreen"): the meadow; "_holeGuide" with the
// thirteen holes "hole1" to "hole13" (each marker sits at the middle of its hole's opening, in
// three rows, back to front, so that a higher number is nearer); "_mobContainer" at the same
// origin; the text fields "_timeDisplay", "_smashDisplay" and "_debugLabel"; and the countdown
// clip "_countDownDisplay" (frames 1, 2 and 3 show 3, 2 and 1), centred and stopped on frame 1.

#include <array>

#include "runtime/Geometry.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class MobScreenArt {
 public:
  static constexpr double kWidth = 960;
  static constexpr double kHeight = 473;
  static constexpr int kHoles = 13;
  // The markers' positions, hole 1 first.
  static const std::array<runtime::Point, kHoles>& holePositions();

  static runtime::Node::Ptr makeStartScreen(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeGameplayScreen(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
