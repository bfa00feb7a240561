#pragma once
// The gift game's two screens, each filling the 960 x 473 game area from its top-left corner:
// "CommonerGifStartScreen" (behaviour "GiftStartScreen": the award message in the formatted
// text field "_multiplierDisplay") and "CommonerGiftGameplayScreen" (behaviour
// "GiftGameplayScreen": the side panel with "_multiplierDisplay" and "_picksDisplay", and the
// board's background under the 690 x 450 gift area at (221, 15)).

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class GiftScreenArt {
 public:
  static constexpr double kWidth = 960;
  static constexpr double kHeight = 473;
  static constexpr double kGiftAreaX = 221;
  static constexpr double kGiftAreaY = 15;
  static constexpr double kGiftAreaWidth = 690;
  static constexpr double kGiftAreaHeight = 450;

  static runtime::Node::Ptr makeStartScreen(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeGameplayScreen(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
