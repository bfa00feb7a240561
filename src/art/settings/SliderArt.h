#pragma once
// A stepped slider of the settings window, made through the behaviour registry ("Slider"; a plain
// node without it) with the four parts the behaviour reads: "slideBar" (the gold track with a
// notch and the number under every step), "lineContainer" (the ticks "tick5", "tick10", ... at
// the steps, kStep apart; small marks, hidden by the behaviour), "clickArea" (an invisible area
// along the whole track) and "chooseDragBar" (the round knob, drawn around its own origin, on the
// first tick). The slider's origin is the top-left corner of its area; the track runs along y =
// kTrackY.

#include <string>

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class SliderArt {
 public:
  static constexpr std::string_view kBehaviour = "Slider";
  static constexpr int kTicks = 10;
  static constexpr double kStep = 36;
  // The first tick's x in the slider; the last one is kStep x (kTicks - 1) further.
  static constexpr double kFirstTick = 22;
  static constexpr double kWidth = 2 * kFirstTick + kStep * (kTicks - 1);
  static constexpr double kTrackY = 20;
  static constexpr double kKnobRadius = 15;
  static constexpr double kHeight = 64;

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library, std::string name);
};

}  // namespace quintara::art
