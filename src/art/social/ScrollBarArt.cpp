/*
 * Draws an upright scroll bar from two capsules, a translucent track and a gold thumb over it, and
 * registers it as a symbol. The thumb is added second so that it lies on top of the track.
 */
#include "art/social/ScrollBarArt.h"

#include "art/toolkit/Palette.h"
#include "art/toolkit/PillShape.h"

namespace quintara::art {

runtime::Node::Ptr ScrollBarArt::make(runtime::SymbolLibrary&) {
  auto root = runtime::Node::create();

  PillStyle track;
  track.left = Palette::kInk;
  track.right = Palette::kWineDark;
  track.alpha = 0.55;
  track.border = Palette::kGoldDark;
  track.borderWidth = 1;
  track.borderAlpha = 0.6;
  root->addChild(PillShape::create("scrollBackground", {0, 0, kWidth, kHeight}, track));

  PillStyle thumb;
  thumb.left = Palette::kGoldLight;
  thumb.right = Palette::kGold;
  thumb.border = Palette::kGoldDark;
  thumb.borderWidth = 1;
  thumb.gloss = 0.35;
  // This gives 10 - 4 + 2 = 8, so the thumb keeps 1 clear at each side but 2 at each end.
  const double thumbWidth = kWidth - 2 * kThumbInset + 2;
  auto child =
      PillShape::create("scrollChild", {0, 0, thumbWidth, kHeight - 2 * kThumbInset}, thumb);
  child->setPosition((kWidth - thumbWidth) / 2, kThumbInset);
  child->setButtonMode(true);
  root->addChild(child);
  return root;
}

void registerScrollBarArt(runtime::SymbolLibrary& library) {
  library.registerSymbol("zScrollBarVaro", &ScrollBarArt::make);
}

}  // namespace quintara::art
