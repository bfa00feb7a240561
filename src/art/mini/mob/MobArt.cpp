/*
 * Ties the names of the mob game's symbols to the static factories that build them.
 */
#include "art/mini/mob/MobArt.h"

#include "art/mini/mob/HammerArt.h"
#include "art/mini/mob/MobFigureArt.h"
#include "art/mini/mob/MobScorePopupArt.h"
#include "art/mini/mob/MobScreenArt.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

void MobArt::registerSymbols(runtime::SymbolLibrary& library) {
  // Only the factories' addresses are passed, and none is called here. Each name must match,
  // letter for letter, the one used to ask the library for the symbol.
  library.registerSymbol("CommonerMobStartScreen", &MobScreenArt::makeStartScreen);
  library.registerSymbol("CommonerMobGameplayScreen", &MobScreenArt::makeGameplayScreen);
  library.registerSymbol("CommonerMobRendererDesign", &MobFigureArt::makeOrdinary);
  library.registerSymbol("CommonerSpecialMobRendererDesign", &MobFigureArt::makeSpecial);
  library.registerSymbol("Harmer", &HammerArt::make);
  library.registerSymbol("CommonerMobScorePopup", &MobScorePopupArt::make);
}

}  // namespace quintara::art
