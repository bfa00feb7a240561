#pragma once
// Registers the bonus games' classes that the art's symbols carry as behaviours ("GiftTile",
// "MoneyEffect", "LuckPopup", "TotalWonPopup", "GiftStartScreen", "GiftGameplayScreen",
// "MobStartScreen", "MobGameplayScreen", "ScorePopup") with the symbol library. Call once at
// start-up, before a bonus game is made.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::game {

class MiniBehaviours {
 public:
  static void registerAll(runtime::SymbolLibrary& library);
};

}  // namespace quintara::game
