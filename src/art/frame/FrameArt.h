#pragma once
// The symbols of the application frame: the loading and lobby screens, the background, the basic
// windows, the text-button background and the default avatar.

namespace quintara::runtime {
class SymbolLibrary;
}

namespace quintara::art {

class FrameArt {
 public:
  static void registerSymbols(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
