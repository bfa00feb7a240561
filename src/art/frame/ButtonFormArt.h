#pragma once
// "_BackgroundButtonForm_1": the background of code-made text buttons, a plain clip centred on
// its origin with frame 1 normal, 2 hover and 3 pressed.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class ButtonFormArt {
 public:
  static constexpr double kWidth = 120;
  static constexpr double kHeight = 36;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
