#pragma once
// The machine's reel art: registers the three tiers' symbol sets ("zSlotAll" commoner,
// "zSlotAllNoble", "zSlotAllRoyal"). Call once at start-up, before a reel is made.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

void registerMachineArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
