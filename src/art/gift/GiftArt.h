#pragma once
// The gift pick game's art: registers its nine Commoner symbols ("CommonerGifStartScreen",
// "CommonerGiftGameplayScreen", "CommonerGiftTile", "CommonerGiftChipRendererDesign",
// "CommonerGiftKeyRendererDesign", "CommonerGiftLuckRendererDesign", "CommonerGiftMoneyEffect",
// "CommonerGiftLuckPopup", "CommonerGiftTotalWonPopup"). Call once at start-up; the game
// registers the behaviours these symbols carry before one is created. The gift game plays no
// sound, so there is none to synthesise here.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

void registerGiftArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
