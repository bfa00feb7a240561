#pragma once
// The machine screen's bars and windows: registers "_BottomMenu", "_HeaderBar",
// "zPayLinesWindow", "zPayTableWindow", "zGetFreeSpinWindow", "zFreeSpinWindow" and
// "zFreeSpinFinishWindow" (a later registration of a name replaces an earlier one).

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

void registerBarsArt(runtime::SymbolLibrary& library);

}  // namespace quintara::art
