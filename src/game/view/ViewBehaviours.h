#pragma once
// Registers the game classes that the art's symbols carry as behaviours ("MobileButton",
// "Avatar", "Slider") with the symbol library. Call once at start-up, before any symbol is created.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::game {

class ViewBehaviours {
 public:
  static void registerAll(runtime::SymbolLibrary& library);
};

}  // namespace quintara::game
