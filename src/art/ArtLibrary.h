#pragma once
// The whole art library: registers every exported symbol with the runtime's symbol library. Call
// once at start-up; the game registers its behaviours ("MobileButton", "Avatar", ...) before any
// symbol is created.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

void registerArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
