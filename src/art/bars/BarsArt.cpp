/*
 * Ties the names of the bars and windows to the functions that build them. Registering only stores
 * these factories; no art is built in this function.
 */
#include "art/bars/BarsArt.h"

#include "art/bars/BottomMenuArt.h"
#include "art/bars/HeaderBarArt.h"
#include "art/windows/FreeSpinWindowsArt.h"
#include "art/windows/PayLinesWindowArt.h"
#include "art/windows/PayTableWindowArt.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

void registerBarsArt(runtime::SymbolLibrary& library) {
  library.registerSymbol("_BottomMenu", BottomMenuArt::make);
  library.registerSymbol("_HeaderBar", HeaderBarArt::make);
  library.registerSymbol("zPayLinesWindow", PayLinesWindowArt::make);
  library.registerSymbol("zPayTableWindow", PayTableWindowArt::make);
  // The free-spin makers take no arguments, while a factory is called with the library. The lambda
  // here and the two below accept it and ignore it.
  library.registerSymbol("zGetFreeSpinWindow", [](runtime::SymbolLibrary&) {
    return FreeSpinWindowsArt::makeGetFreeSpin();
  });
  library.registerSymbol("zFreeSpinWindow", [](runtime::SymbolLibrary&) {
    return FreeSpinWindowsArt::makeFreeSpin();
  });
  library.registerSymbol("zFreeSpinFinishWindow", [](runtime::SymbolLibrary&) {
    return FreeSpinWindowsArt::makeFreeSpinFinish();
  });
}

}  // namespace quintara::art
