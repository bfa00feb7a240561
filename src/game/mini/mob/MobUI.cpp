/*
 * Steps a mob through one appearance by reading its picture's timeline labels: the frame step
 * turns the current label into the flags that decide whether a plain hit counts, and an end label
 * hands the mob back to the screen. The hit area is set in picture units and converted to stage
 * pixels when the picture joins the stage.
 */
#include "game/mini/mob/MobUI.h"

#include <cmath>

#include "game/mini/MiniSoundManager.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "runtime/Event.h"
#include "runtime/Node.h"

namespace quintara::game {

MobUI::~MobUI() = default;

void MobUI::setHitRect(const runtime::Rect& rect) {
  hitRect_ = rect;
  localHitRect_ = rect;
}

void MobUI::setRenderer(std::unique_ptr<BaseRenderer> renderer) {
  joined_.reset();
  renderer_ = std::move(renderer);
  if (renderer_) {
    if (const auto picture = renderer_->picture()) {
      joined_ = picture->subscribe(runtime::Event::ADDED_TO_STAGE,
                                   [this](runtime::Event&) { placeHitArea(); });
    }
  }
}

void MobUI::placeHitArea() {
  const auto picture = renderer_ ? renderer_->picture() : nullptr;
  if (!picture) {
    return;
  }
  // The area keeps its shape in the picture's units: it grows with the stage ratio as the
  // picture does, so the whole figure takes touches on every screen.
  const runtime::Matrix toStage = picture->concatenatedMatrix();
  // Starts from the local rectangle, not the last result, so a pooled mob that rejoins the stage
  // is not scaled twice. With a plain scale of 2 and no offset, a local {10, 20, 30, 40} becomes
  // {20, 40, 60, 80}.
  const runtime::Point corner = toStage.apply(hitPoint());
  hitRect_ = {corner.x, corner.y, localHitRect_.width * std::hypot(toStage.a, toStage.b),
              localHitRect_.height * std::hypot(toStage.c, toStage.d)};
}

void MobUI::show() {
  if (renderer_) {
    renderer_->render(SHOW);
  }
}

void MobUI::hit(bool forced) {
  if ((!forced && !hittable_) || hit_) {
    return;
  }
  MiniSoundManager::getInstance().playSound(
      type_ == MOB ? MiniSoundManager::MOB_SOUND_HIT_MOB_COMMONER
                   : MiniSoundManager::MOB_SOUND_HIT_SPECIAL_MOB_COMMONER);
  hittable_ = false;
  hit_ = true;
  if (renderer_) {
    renderer_->render(HIT);
  }
  if (screen_ != nullptr) {
    screen_->inCreaseMobCount(type_);
  }
}

void MobUI::hide() {
  if (screen_ != nullptr) {
    screen_->removeMob(*this);
  }
  // Cleared after removeMob, so the mob must outlive that call; with animating_ false, the next
  // onFrame on stage calls show() again.
  animating_ = false;
  hit_ = false;
  hittable_ = false;
}

void MobUI::onFrame() {
  const auto picture = renderer_ ? renderer_->picture() : nullptr;
  if (!picture || !picture->onStage()) {
    return;
  }
  if (!animating_) {
    animating_ = true;
    show();
  }
  const std::string_view label = renderer_->frameLabel();
  if (label == SHOWED) {
    hittable_ = true;
  } else if (label == HIT || label == HIDE) {
    hittable_ = false;
  } else if (label == HIDED || label == HITTED) {
    hide();
  }
}

void MobUI::dispose() {
  joined_.reset();
  if (renderer_) {
    renderer_->dispose();
    renderer_.reset();
  }
}

}  // namespace quintara::game
