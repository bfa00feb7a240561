#include "art/ArtLibrary.h"

#include "art/frame/FrameArt.h"

namespace quintara::art {

void registerArt(runtime::SymbolLibrary& library) {
  FrameArt::registerSymbols(library);
}

}  // namespace quintara::art
