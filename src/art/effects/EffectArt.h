#pragma once
// The win effects' art: registers "zBigWinEffect", "zJackpotEffect" and the coin burst
// "zMoneyEffect". Call once at start-up, before the machine is made.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

void registerEffectArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
