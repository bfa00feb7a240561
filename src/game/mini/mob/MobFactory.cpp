/*
 * Assembles a mob from its type, hit area and picture, ready to be placed. The mob comes without a
 * link to a screen; MobGameplayScreen::newMob adds that, and a mob made elsewhere needs the same
 * step.
 */
#include "game/mini/mob/MobFactory.h"

#include <string>

#include "game/mini/ArtSymbol.h"
#include "game/mini/mob/MobUI.h"
#include "game/mini/mob/ScorePopup.h"
#include "game/mini/renderer/ClipRenderer.h"
#include "runtime/Clip.h"

namespace quintara::game {

// Every theme gets the Commoner set, the only one drawn.
std::shared_ptr<MobUI> MobFactory::createMob(int type) {
  auto mob = std::make_shared<MobUI>();
  mob->setType(type);
  mob->setHitRect(HIT_RECT);
  mob->setRenderer(std::make_unique<ClipRenderer>(makeArtSymbol<runtime::Clip>(
      type == MobUI::SPECIAL_MOB ? SPECIAL_MOB_SYMBOL : MOB_SYMBOL, "mob picture")));
  return mob;
}

std::shared_ptr<ScorePopup> MobFactory::createScorePopup() {
  return makeArtSymbol<ScorePopup>(SCORE_POPUP_SYMBOL, "ScorePopup");
}

}  // namespace quintara::game
