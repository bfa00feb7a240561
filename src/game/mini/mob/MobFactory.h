#pragma once
// Makes the mob game's mobs and score popup from the art's Commoner symbols, for every theme
// (the only art set there is). Program-wide singleton whose theme each MobGame sets;
// constructing a second instance throws std::logic_error "MobFactory singleton exception";
// users go through getInstance(). Uses the symbols of Runtime::current(); a symbol that is
// missing or lacks its game class (the bonus game behaviours not registered) throws
// std::logic_error. Event thread only; each call builds a symbol (not for per-frame paths).

#include <memory>
#include <string_view>

#include "game/mini/SingleInstance.h"
#include "runtime/Geometry.h"

namespace quintara::game {

class MobUI;
class ScorePopup;

class MobFactory : public SingleInstance<MobFactory> {
 public:
  static constexpr std::string_view MOB_SYMBOL = "CommonerMobRendererDesign";
  static constexpr std::string_view SPECIAL_MOB_SYMBOL = "CommonerSpecialMobRendererDesign";
  static constexpr std::string_view SCORE_POPUP_SYMBOL = "CommonerMobScorePopup";
  // A mob's hit area in its picture's own units.
  static constexpr runtime::Rect HIT_RECT{-63, -88, 130, 110};

  // Throws std::logic_error("MobFactory singleton exception") while an instance exists.
  MobFactory() : SingleInstance("MobFactory singleton exception") {}

  int theme() const { return theme_; }
  void setTheme(int theme) { theme_ = theme; }

  // A new mob of the type (MobUI::MOB or SPECIAL_MOB; any other value is an ordinary mob's
  // picture with that type) with the hit area and a ClipRenderer showing its picture.
  std::shared_ptr<MobUI> createMob(int type);
  std::shared_ptr<ScorePopup> createScorePopup();

 private:
  int theme_ = 1;
};

}  // namespace quintara::game
