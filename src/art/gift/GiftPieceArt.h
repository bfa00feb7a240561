#pragma once
// The board's pieces of the gift game: the tile "CommonerGiftTile" (110 x 84, drawn centred on
// its origin; closed on frame 1, opened on "selected"; behaviour "GiftTile") and the opened
// gifts' pictures "CommonerGiftChipRendererDesign", "CommonerGiftKeyRendererDesign" and
// "CommonerGiftLuckRendererDesign" (an opening from "show" to "showed", where they stop).

#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class GiftPieceArt {
 public:
  static constexpr double kTileWidth = 110;
  static constexpr double kTileHeight = 84;
  // Frames from "show" to "showed" of an opening gift.
  static constexpr int kOpeningFrames = 18;

  enum class Picture { Chip, Key, Luck };

  static runtime::Node::Ptr makeTile(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makePicture(Picture picture);
};

}  // namespace quintara::art
