#pragma once
// "zStoreRow", one chip package as wide as the store's list: a dark framed strip with the
// "chipsPile" (a clip of kPiles frames, each a bigger pile of chips: the game shows the frame of
// the package's rank), the "chipsNumber" text (the package's name) and the green
// "buyChipsButton" holding the "des" text (the price) in every look. Texts take no input.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class StoreRowArt {
 public:
  static constexpr double kWidth = 828;
  static constexpr double kHeight = 106;
  static constexpr int kPiles = 5;
  static constexpr double kPileWidth = 132;
  static constexpr double kButtonWidth = 196;
  static constexpr double kButtonHeight = 62;

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
