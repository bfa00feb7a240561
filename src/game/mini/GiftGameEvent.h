#pragma once
// The gift pick game's finish event: sent on the game's root (GiftGame) as soon as the result
// is shown, with data["winChips"] the total the game showed.

#include <string_view>

#include "game/mini/BonusGameEvent.h"

namespace quintara::game {

class GiftGameEvent : public BonusGameEvent {
 public:
  static constexpr std::string_view FINISH_GIFT_GAME = "finishGiftGame";

  using BonusGameEvent::BonusGameEvent;
};

}  // namespace quintara::game
