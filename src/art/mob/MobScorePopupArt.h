#pragma once
// "CommonerMobScorePopup" (behaviour "ScorePopup"), centred on its origin: a parchment panel
// with the formatted text fields "_messageDisplay" and "_rewardDisplay", one row per kind of
// mob ("_numMobDisplay" x "_betPerMobDisplay" = "_totalMobChipDisplay", the same with
// "Special"), and "_touchToContinue" at the bottom.

#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class MobScorePopupArt {
 public:
  static constexpr double kWidth = 580;
  static constexpr double kHeight = 380;

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
