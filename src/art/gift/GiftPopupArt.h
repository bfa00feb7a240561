#pragma once
// The gift game's amounts and popups, each drawn around its own origin:
// "CommonerGiftMoneyEffect" (behaviour "MoneyEffect": "_moneySprite" rises and stops on
// "turn1Finish"; from "turn2" it gives way to "_moneyBonusSprite", stopping on "turn2Finish";
// each sprite holds "bg" and the text field "moneyDisplay"), "CommonerGiftLuckPopup"
// (behaviour "LuckPopup": over the 690 x 450 gift area, five special gifts "_giftSpecial1".."5"
// with the animations "zoom" and "fade") and "CommonerGiftTotalWonPopup" (behaviour
// "TotalWonPopup": over the whole 960 x 473 game area, the text field "_chipDisplay").

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class GiftPopupArt {
 public:
  // The money sprites' background before the code sizes it to the amount.
  static constexpr double kMoneyBgWidth = 60;
  static constexpr double kMoneyBgHeight = 28;
  // The special gifts' spacing in the luck popup.
  static constexpr double kSpecialSpacing = 130;

  static runtime::Node::Ptr makeMoneyEffect(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeLuckPopup(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeTotalWonPopup(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
