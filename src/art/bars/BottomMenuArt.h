#pragma once
// "_BottomMenu", the machine screen's bottom bar, drawn at the design width (960) with its pieces
// where the bar's own layout puts them there: bet, lines, max lines, the stretchable
// information panel with the last-win and total-bet texts, auto-spin (with the stop button and
// the counter over auto-spin and spin) and spin, on a background stretched to the screen.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class BottomMenuArt {
 public:
  static constexpr double kHeight = 86;
  static constexpr double kButtonTop = 8;
  static constexpr double kButtonHeight = 70;

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
