/*
 * Ties each of the store's two symbol names to the function that builds it.
 */
#include "art/store/StoreArt.h"

#include "art/store/StoreRowArt.h"
#include "art/store/StoreWindowArt.h"

namespace quintara::art {

void registerStoreArt(runtime::SymbolLibrary& library) {
  library.registerSymbol("zStoreWindow", &StoreWindowArt::make);
  library.registerSymbol("zStoreRow", &StoreRowArt::make);
}

}  // namespace quintara::art
