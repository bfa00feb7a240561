#pragma once
// The symbols of the friends window: the window, its two kinds of row and the loading circle.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

void registerSocialArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
