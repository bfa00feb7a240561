#include "game/mini/BonusGameRoot.h"

#include "runtime/Graphics.h"

namespace quintara::game {

void BonusGameRoot::drawMask() {
  if (!mask_) {
    mask_ = runtime::Node::create("mask");
    mask_->graphics().beginFill(0x000000);
    mask_->graphics().drawRect(0, 0, GAME_WIDTH, GAME_HEIGHT);
    mask_->graphics().endFill();
    // A mask shapes what shows; it is never drawn itself.
    mask_->setVisible(false);
    mask_->setMouseEnabled(false);
  }
  addChildAt(mask_, 0);
  setClipRect(runtime::Rect{0, 0, GAME_WIDTH, GAME_HEIGHT});
}

}  // namespace quintara::game
