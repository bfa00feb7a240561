#pragma once
// "zPayLinesWindow": twenty line icons ("lineIcon0" to "lineIcon19", each a button showing its
// line on a small 5 x 3 grid, with the mark "choosed"), the odd, even, clear-all and OK buttons
// and the close button, on a panel centred on the origin.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class PayLinesWindowArt {
 public:
  static constexpr double kWidth = 760;
  static constexpr double kHeight = 540;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
