/*
 * Carries one opened gift from its first frame step to the report it makes to the screen.
 */
#include "game/mini/gift/GiftUI.h"

#include "game/mini/gift/GiftGameplayScreen.h"

namespace quintara::game {

void GiftUI::show() {
  if (renderer) {
    renderer->render(SHOW);
  }
}

void GiftUI::onFrame(GiftGameplayScreen& screen) {
  if (!started_) {
    started_ = true;
    show();
  }
  if (!renderer || renderer->frameLabel() != SHOWED) {
    return;
  }
  // onFrame does not test this flag itself, so the caller must, or a picture resting on "showed"
  // would report again.
  canOnFrame = false;
  const auto self = shared_from_this();
  if (gift.type == Gift::GIFT_TYPE_LUCK) {
    screen.showLuckPopup(self);
  }
  if (gift.type == Gift::GIFT_TYPE_CHIP_X_4) {
    screen.showMoneyEffect(self);
  }
  if (gift.type != Gift::GIFT_TYPE_LUCK) {
    screen.checkFinishGame();
  }
}

void GiftUI::dispose() {
  if (renderer) {
    renderer->dispose();
    renderer.reset();
  }
}

}  // namespace quintara::game
