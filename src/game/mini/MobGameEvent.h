#pragma once
// The mob smash game's finish event: sent on the game's root (MobGame) when the game's clock
// ends, with data["winChips"] the amount the game reports (without the multiplier).

#include <string_view>

#include "game/mini/BonusGameEvent.h"

namespace quintara::game {

class MobGameEvent : public BonusGameEvent {
 public:
  static constexpr std::string_view FINISH_MOB_GAME = "finishMobGame";

  using BonusGameEvent::BonusGameEvent;
};

}  // namespace quintara::game
