/*
 * Switches a tile one way from its closed frame to its opened one, ignoring repeated selects.
 */
#include "game/mini/gift/GiftTile.h"

namespace quintara::game {

void GiftTile::onBuilt() {
  setMouseEnabled(false);
  setMouseChildren(false);
  setButtonMode(true);
  gotoAndStop(1);
}

void GiftTile::select() {
  if (seletected_) {
    return;
  }
  seletected_ = true;
  gotoAndStop(SELECTED);
}

}  // namespace quintara::game
