#include "art/ArtLibrary.h"

#include "art/effects/EffectArt.h"
#include "art/frame/FrameArt.h"
#include "art/machine/MachineArt.h"

namespace quintara::art {

void registerArt(runtime::SymbolLibrary& library) {
  FrameArt::registerSymbols(library);
  registerMachineArt(library);
  registerEffectArt(library);
}

}  // namespace quintara::art
