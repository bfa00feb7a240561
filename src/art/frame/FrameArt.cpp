/*
 * Maps each symbol name of the application frame to the static maker that builds it, passing only
 * function pointers, so nothing is drawn during registration. Each maker receives the library,
 * which the loading screen's needs to build its sign-in buttons.
 */
#include "art/frame/FrameArt.h"

#include "art/frame/AvatarArt.h"
#include "art/frame/BackgroundArt.h"
#include "art/frame/ButtonFormArt.h"
#include "art/frame/LoadingScreenArt.h"
#include "art/frame/LobbyScreenArt.h"
#include "art/frame/WindowArt.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

void FrameArt::registerSymbols(runtime::SymbolLibrary& library) {
  library.registerSymbol("_LoadingScreen", &LoadingScreenArt::make);
  library.registerSymbol("zLobbyScreen", &LobbyScreenArt::make);
  library.registerSymbol("_Background", &BackgroundArt::make);
  library.registerSymbol("_AlertWindow", &WindowArt::makeAlert);
  library.registerSymbol("_LoadingWindow", &WindowArt::makeLoading);
  library.registerSymbol("_BackgroundButtonForm_1", &ButtonFormArt::make);
  library.registerSymbol("zAvatarDefault", &AvatarArt::makeDefault);
}

}  // namespace quintara::art
