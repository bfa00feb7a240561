/*
 * Binds three symbol names to factories that build the reel symbol set in one tier's look; each
 * factory runs when a symbol is made, captures nothing and ignores the library passed to it.
 */
#include "art/machine/MachineArt.h"

#include "art/machine/SymbolSetArt.h"
#include "art/machine/TierLook.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

void registerMachineArt(runtime::SymbolLibrary& library) {
  library.registerSymbol("zSlotAll", [](runtime::SymbolLibrary&) {
    return SymbolSetArt::make(TierLook::of(Tier::Commoner));
  });
  library.registerSymbol("zSlotAllNoble", [](runtime::SymbolLibrary&) {
    return SymbolSetArt::make(TierLook::of(Tier::Noble));
  });
  library.registerSymbol("zSlotAllRoyal", [](runtime::SymbolLibrary&) {
    return SymbolSetArt::make(TierLook::of(Tier::Royal));
  });
}

}  // namespace quintara::art
