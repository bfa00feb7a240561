#pragma once
// "_HeaderBar", the machine screen's top bar, drawn at the design width (960) with its pieces
// where the bar's own layout puts them there: back, the balance button (widened with the
// screen; chip and buy icons keep their shape), the jackpot panel with the tier's icon, pay
// table and settings, on a background stretched to the screen.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class HeaderBarArt {
 public:
  static constexpr double kHeight = 62;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
