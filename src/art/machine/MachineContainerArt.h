#pragma once
// The machine's content symbols: "zMachineContainer" (the tier frames in the clip "background"
// on frames labelled "commoner", "noble", "royal"; the pay-line drawings "lineMC"; the free-spin
// counter "countFreeSpinIcon" with "freeSpinNumber"; the coin burst "moneyEffect"; the amounts
// "moneyTextEffect" and "jackpotMoneyTextEffect", each with "moneyTxt"). Coordinates are those
// of MachineGeometry. The big-win and jackpot clips the machine shows with it come from the
// effects' art (registerEffectArt).

#include <string_view>

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

struct MachineContainerSymbols {
  static constexpr std::string_view kMachineContainer = "zMachineContainer";
};

// Registers "zMachineContainer" (a later registration of the name replaces an earlier one).
void registerMachineContainerArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
