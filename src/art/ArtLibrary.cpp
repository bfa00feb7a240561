/*
 * Hands the caller's one SymbolLibrary to the register function of each art group in turn; no
 * state is kept here, so all the results live in that library.
 */
#include "art/ArtLibrary.h"

#include "art/bars/BarsArt.h"
#include "art/effects/EffectArt.h"
#include "art/effects/IdleArt.h"
#include "art/frame/FrameArt.h"
#include "art/gift/GiftArt.h"
#include "art/machine/MachineArt.h"
#include "art/machine/MachineContainerArt.h"
#include "art/mob/MobArt.h"
#include "art/settings/SettingWindowArt.h"
#include "art/social/ProfileWindowsArt.h"
#include "art/social/ScrollBarArt.h"
#include "art/social/SocialArt.h"
#include "art/store/StoreArt.h"

namespace quintara::art {

// The order of the calls counts if two groups register the same name, since the later registration
// replaces the earlier one.
void registerArt(runtime::SymbolLibrary& library) {
  FrameArt::registerSymbols(library);
  registerMachineArt(library);
  registerMachineContainerArt(library);
  registerEffectArt(library);
  IdleArt::registerSymbols(library);
  registerBarsArt(library);
  registerMobArt(library);
  registerGiftArt(library);
  registerScrollBarArt(library);
  ProfileWindowsArt::registerSymbols(library);
  registerSocialArt(library);
  SettingWindowArt::registerSymbols(library);
  registerStoreArt(library);
}

}  // namespace quintara::art
