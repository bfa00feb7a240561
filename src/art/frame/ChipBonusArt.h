#pragma once
// The lobby's timed chip bonus ("chipBonus"): the button "bonusButton" (a gold pill with a stack
// of coins; its disabled look while the bonus is not due) with the static caption "FREE CHIPS"
// and the text "bonusTxt", which the game fills with the amount to collect or the countdown.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class ChipBonusArt {
 public:
  static constexpr double kWidth = 300;
  static constexpr double kHeight = 64;
  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
