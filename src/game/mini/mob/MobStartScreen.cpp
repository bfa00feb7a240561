#include "game/mini/mob/MobStartScreen.h"

#include <stdexcept>

#include "game/mini/BonusGameRoot.h"
#include "game/mini/gift/GiftStartScreen.h"
#include "runtime/TextField.h"

namespace quintara::game {

void MobStartScreen::onBuilt() {
  multiplierDisplay_ = childAs<runtime::TextField>("_multiplierDisplay");
  startButton_ = childByName("_startButton");
  if (!multiplierDisplay_ || !startButton_) {
    throw std::logic_error("the mob start screen has no _multiplierDisplay or _startButton");
  }
  click_ = startButton_->subscribe(runtime::PointerEvent::CLICK, [this](runtime::Event&) {
    if (auto* root = dynamic_cast<BonusGameRoot*>(parent())) {
      // Takes this screen away: nothing of it is touched afterwards.
      root->showGameplayScreen();
    }
  });
}

void MobStartScreen::displayMultiplier(int multiplier) {
  // The same award message as the gift game's.
  multiplierDisplay_->setHtmlText(GiftStartScreen::multiplierMessage(multiplier));
}

void MobStartScreen::dispose() {
  click_.reset();
}

}  // namespace quintara::game
