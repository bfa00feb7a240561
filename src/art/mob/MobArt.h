#pragma once
// The mob smash game's symbols (Commoner set): "CommonerMobStartScreen",
// "CommonerMobGameplayScreen", "CommonerMobRendererDesign", "CommonerSpecialMobRendererDesign",
// "Harmer" and "CommonerMobScorePopup". The game's classes come in through the behaviours
// "MobStartScreen", "MobGameplayScreen" and "ScorePopup". The sounds are in MobSoundArt.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

void registerMobArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
