/*
 * Enters the mob game's screens, figures, hammer and score popup in a symbol library under the
 * names the game asks for.
 */
#include "art/mob/MobArt.h"

#include "art/mob/HammerArt.h"
#include "art/mob/MobFigureArt.h"
#include "art/mob/MobScorePopupArt.h"
#include "art/mob/MobScreenArt.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

// Hands over pointers to static factories that take the library and return a node, so a factory
// must keep that signature to be listed here.
void registerMobArt(runtime::SymbolLibrary& library) {
  library.registerSymbol("CommonerMobStartScreen", &MobScreenArt::makeStartScreen);
  library.registerSymbol("CommonerMobGameplayScreen", &MobScreenArt::makeGameplayScreen);
  library.registerSymbol("CommonerMobRendererDesign", &MobFigureArt::makeOrdinary);
  library.registerSymbol("CommonerSpecialMobRendererDesign", &MobFigureArt::makeSpecial);
  library.registerSymbol("Harmer", &HammerArt::make);
  library.registerSymbol("CommonerMobScorePopup", &MobScorePopupArt::make);
}

}  // namespace quintara::art
