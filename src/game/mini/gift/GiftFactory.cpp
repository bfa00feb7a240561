/*
 * Maps the gift game's objects to art symbols and builds them. The four plain create methods each
 * build one fixed symbol, while createGift() looks its symbol up by type through pictureSymbol()
 * and wraps the picture in a renderer owned by a new GiftUI. The stored theme plays no part in the
 * choice.
 */
#include "game/mini/gift/GiftFactory.h"

#include "game/mini/ArtSymbol.h"
#include "game/mini/gift/Gift.h"
#include "game/mini/gift/GiftTile.h"
#include "game/mini/gift/GiftUI.h"
#include "game/mini/gift/LuckPopup.h"
#include "game/mini/gift/MoneyEffect.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "game/mini/renderer/ClipRenderer.h"

namespace quintara::game {

// Every theme gets the Commoner set, the only one drawn.
std::shared_ptr<GiftTile> GiftFactory::createGiftTile() {
  return makeArtSymbol<GiftTile>(TILE_SYMBOL, "GiftTile");
}

std::shared_ptr<MoneyEffect> GiftFactory::createMoneyEffect() {
  return makeArtSymbol<MoneyEffect>(MONEY_EFFECT_SYMBOL, "MoneyEffect");
}

std::shared_ptr<LuckPopup> GiftFactory::createLuckPopup() {
  return makeArtSymbol<LuckPopup>(LUCK_POPUP_SYMBOL, "LuckPopup");
}

std::shared_ptr<TotalWonPopup> GiftFactory::createTotalWonPopup() {
  return makeArtSymbol<TotalWonPopup>(TOTAL_WON_POPUP_SYMBOL, "TotalWonPopup");
}

std::string_view GiftFactory::pictureSymbol(int type) {
  switch (type) {
    case Gift::GIFT_TYPE_CHIP_X_4:
      return CHIP_SYMBOL;
    case Gift::GIFT_TYPE_KEY:
      return KEY_SYMBOL;
    case Gift::GIFT_TYPE_LUCK:
      return LUCK_SYMBOL;
    // The luck result types 10, 15 and 20 also end here, as they have no picture symbol.
    default:
      return {};
  }
}

std::shared_ptr<GiftUI> GiftFactory::createGift(int type) {
  const std::string_view symbol = pictureSymbol(type);
  // A type without a symbol gets a bare clip, so the renderer is handed a clip in both cases and
  // makeArtSymbol() is not asked for an empty name.
  runtime::Clip::Ptr picture = symbol.empty()
                                   ? runtime::Clip::create()
                                   : makeArtSymbol<runtime::Clip>(symbol, "gift picture");
  runtime::Runtime::current().debug().trace(
      "[GiftGame] Create Gift of type:" + std::to_string(type) +
      ", Renderer target:" + (symbol.empty() ? std::string("empty") : std::string(symbol)));
  return std::make_shared<GiftUI>(std::make_unique<ClipRenderer>(std::move(picture)));
}

}  // namespace quintara::game
