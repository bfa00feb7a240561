/*
 * Connects the gift game's symbol names to the functions that build their art. It hands over
 * factories, not finished nodes. The names are lookup keys, so a spelling changed here must change
 * wherever the symbol is requested.
 */
#include "art/gift/GiftArt.h"

#include "art/gift/GiftPieceArt.h"
#include "art/gift/GiftPopupArt.h"
#include "art/gift/GiftScreenArt.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

void registerGiftArt(runtime::SymbolLibrary& library) {
  library.registerSymbol("CommonerGifStartScreen", &GiftScreenArt::makeStartScreen);
  library.registerSymbol("CommonerGiftGameplayScreen", &GiftScreenArt::makeGameplayScreen);
  library.registerSymbol("CommonerGiftTile", &GiftPieceArt::makeTile);
  // Takes a lambda, as do the next two, because makePicture expects a Picture and not the library
  // that a factory is given.
  library.registerSymbol("CommonerGiftChipRendererDesign", [](runtime::SymbolLibrary&) {
    return GiftPieceArt::makePicture(GiftPieceArt::Picture::Chip);
  });
  library.registerSymbol("CommonerGiftKeyRendererDesign", [](runtime::SymbolLibrary&) {
    return GiftPieceArt::makePicture(GiftPieceArt::Picture::Key);
  });
  library.registerSymbol("CommonerGiftLuckRendererDesign", [](runtime::SymbolLibrary&) {
    return GiftPieceArt::makePicture(GiftPieceArt::Picture::Luck);
  });
  library.registerSymbol("CommonerGiftMoneyEffect", &GiftPopupArt::makeMoneyEffect);
  library.registerSymbol("CommonerGiftLuckPopup", &GiftPopupArt::makeLuckPopup);
  library.registerSymbol("CommonerGiftTotalWonPopup", &GiftPopupArt::makeTotalWonPopup);
}

}  // namespace quintara::art
