#pragma once
// The gift game's two screens, each on a table centred in the 960 x 473 game area:
// "CommonerGifStartScreen" (behaviour "GiftStartScreen": the award message in the formatted
// text field "_multiplierDisplay") and "CommonerGiftGameplayScreen" (behaviour
// "GiftGameplayScreen": the side panel with "_multiplierDisplay" and "_picksDisplay", and the
// board's background under the 690 x 450 gift area at (221, 15)).

#include "art/gift/GiftPieceArt.h"
#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class GiftScreenArt {
 public:
  static constexpr double kWidth = 960;
  static constexpr double kHeight = 473;
  static constexpr double kGiftAreaX = 221;
  static constexpr double kGiftAreaY = 15;
  static constexpr double kGiftAreaWidth = 690;
  static constexpr double kGiftAreaHeight = 450;
  // The board round the 6 x 5 tiles (110 x 84, 4 and 6 apart, the first one's corner at the
  // gift area's), with a margin on every side.
  static constexpr double kMargin = 8;
  static constexpr double kBoardX = kGiftAreaX - kMargin;
  static constexpr double kBoardY = kGiftAreaY - kMargin;
  static constexpr double kBoardWidth = 6 * GiftPieceArt::kTileWidth + 5 * 4 + 2 * kMargin;
  static constexpr double kBoardHeight = 5 * GiftPieceArt::kTileHeight + 4 * 6 + 2 * kMargin;
  // The felt table both screens stand on: centred in the game area, ending the board's margin
  // right of the board.
  static constexpr double kTableX = kWidth - (kBoardX + kBoardWidth + kMargin);
  static constexpr double kTableWidth = kWidth - 2 * kTableX;

  static runtime::Node::Ptr makeStartScreen(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeGameplayScreen(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
