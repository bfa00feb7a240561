/*
 * Binds the win effects' symbol names to factories that build their clips; the two banners share
 * one maker and differ only in the look passed to it.
 */
#include "art/effects/EffectArt.h"

#include "art/effects/CoinBurstArt.h"
#include "art/effects/WinBannerArt.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

void registerEffectArt(runtime::SymbolLibrary& library) {
  library.registerSymbol("zBigWinEffect", [](runtime::SymbolLibrary&) {
    return WinBannerArt::make(WinBannerArt::bigWin());
  });
  library.registerSymbol("zJackpotEffect", [](runtime::SymbolLibrary&) {
    return WinBannerArt::make(WinBannerArt::jackpot());
  });
  library.registerSymbol("zMoneyEffect",
                         [](runtime::SymbolLibrary&) { return CoinBurstArt::make(); });
}

}  // namespace quintara::art
