#pragma once
// Makes the gift game's pictures and gift objects from the art's Commoner symbols, for every
// theme (the only art set there is). Program-wide singleton whose theme each GiftGame sets;
// constructing a second instance throws std::logic_error "GiftFactory singleton exception";
// users go through getInstance(). Uses the symbols of Runtime::current(); a symbol that is
// missing or lacks its game class (the bonus game behaviours not registered) throws
// std::logic_error. Event thread only; each call builds a symbol (not for per-frame paths).

#include <memory>
#include <string>
#include <string_view>
#include "game/mini/SingleInstance.h"

namespace quintara::runtime {
class Clip;
}

namespace quintara::game {

class GiftTile;
class GiftUI;
class LuckPopup;
class MoneyEffect;
class TotalWonPopup;

class GiftFactory : public SingleInstance<GiftFactory> {
 public:
  static constexpr std::string_view TILE_SYMBOL = "CommonerGiftTile";
  static constexpr std::string_view MONEY_EFFECT_SYMBOL = "CommonerGiftMoneyEffect";
  static constexpr std::string_view LUCK_POPUP_SYMBOL = "CommonerGiftLuckPopup";
  static constexpr std::string_view TOTAL_WON_POPUP_SYMBOL = "CommonerGiftTotalWonPopup";
  static constexpr std::string_view CHIP_SYMBOL = "CommonerGiftChipRendererDesign";
  static constexpr std::string_view KEY_SYMBOL = "CommonerGiftKeyRendererDesign";
  static constexpr std::string_view LUCK_SYMBOL = "CommonerGiftLuckRendererDesign";

  // Throws std::logic_error("GiftFactory singleton exception") while an instance exists.
  GiftFactory() : SingleInstance("GiftFactory singleton exception") {}

  int theme() const { return theme_; }
  void setTheme(int theme) { theme_ = theme; }

  std::shared_ptr<GiftTile> createGiftTile();
  std::shared_ptr<MoneyEffect> createMoneyEffect();
  std::shared_ptr<LuckPopup> createLuckPopup();
  std::shared_ptr<TotalWonPopup> createTotalWonPopup();
  // A gift object whose ClipRenderer shows the picture of the type (chip 4, key 1, luck 2; an
  // empty picture, which never opens, for any other type). Writes "[GiftGame] Create Gift of
  // type:<type>, Renderer target:<picture>" to the debug output.
  std::shared_ptr<GiftUI> createGift(int type);

  // The picture symbol of a gift type; empty for a type without one.
  static std::string_view pictureSymbol(int type);

 private:
  int theme_ = 1;
};

}  // namespace quintara::game
