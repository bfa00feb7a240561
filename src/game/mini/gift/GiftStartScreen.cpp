/*
 * Shows the award text and turns a press into the change to the gameplay screen. onBuilt() must
 * have run before displayMultiplier(), which uses the text field without checking it; a missing
 * field is reported there by an exception.
 */
#include "game/mini/gift/GiftStartScreen.h"

#include <stdexcept>

#include "game/mini/BonusGameRoot.h"
#include "runtime/TextField.h"

namespace quintara::game {

void GiftStartScreen::onBuilt() {
  multiplierDisplay_ = childAs<runtime::TextField>("_multiplierDisplay");
  if (!multiplierDisplay_) {
    throw std::logic_error("the gift start screen has no text field _multiplierDisplay");
  }
  press_ = subscribe(runtime::PointerEvent::MOUSE_DOWN, [this](runtime::Event&) {
    // The parent is looked up at the press, not at subscription; under another kind of parent the
    // press does nothing.
    if (auto* root = dynamic_cast<BonusGameRoot*>(parent())) {
      // Takes this screen away: nothing of it is touched afterwards.
      root->showGameplayScreen();
    }
  });
}

std::string GiftStartScreen::multiplierMessage(int multiplier) {
  const std::string n = std::to_string(multiplier);
  return "<p>You won <font color='#FFCC00'>" + n +
         "</font> bonus game, so multiplier start at <font color='#FFCC00'>" + n + "</font></p>";
}

void GiftStartScreen::displayMultiplier(int multiplier) {
  multiplierDisplay_->setHtmlText(multiplierMessage(multiplier));
}

void GiftStartScreen::dispose() {
  press_.reset();
}

}  // namespace quintara::game
