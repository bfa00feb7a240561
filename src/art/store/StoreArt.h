#pragma once
// The chip store's symbols: "zStoreWindow" and "zStoreRow".

#include "runtime/SymbolLibrary.h"

namespace quintara::art {

void registerStoreArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
