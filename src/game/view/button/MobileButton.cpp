#include "game/view/button/MobileButton.h"

#include <limits>

#include "game/mini/BonusGameRoot.h"
#include "game/sound/SoundManager.h"
#include "runtime/Event.h"
#include "runtime/Stage.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

void MobileButton::onBuilt() {
  setMouseChildren(false);
  setButtonMode(true);
  press_ = subscribe(PointerEvent::MOUSE_DOWN, [this](Event&) { onPress(); });
  click_ = subscribe(
      PointerEvent::MOUSE_UP,
      [this](Event&) {
        if (!insideBonusGame()) {
          SoundManager::getInstance().playClick();
        }
      },
      false, std::numeric_limits<int>::min());
  out_ = subscribe(PointerEvent::MOUSE_OUT, [this](Event&) { showNormal(); });
  added_ = subscribe(Event::ADDED_TO_STAGE, [this](Event&) { showNormal(); });
  removed_ = subscribe(Event::REMOVED_FROM_STAGE, [this](Event&) {
    // Only the first removal resets the look; screens that hide a pressed button reset it
    // themselves afterwards.
    gotoAndStop(1);
    stageRelease_.reset();
    stageReleaseFirst_.reset();
    removed_.reset();
  });
  gotoAndStop(1);
}

void MobileButton::setEnable(bool value) {
  enable_ = value;
  setMouseEnabled(value);
  if (value) {
    gotoAndStop(1);
  } else {
    gotoAndStop(DISABLE);
  }
}

bool MobileButton::disabledLook() const {
  return currentFrameLabel() == DISABLE;
}

void MobileButton::showNormal() {
  if (!disabledLook()) {
    gotoAndStop(1);
  }
}

void MobileButton::onPress() {
  gotoAndStop(OVER);
  if (runtime::Stage* const s = stage(); s != nullptr && !stageRelease_.active()) {
    stageRelease_ = s->subscribe(PointerEvent::MOUSE_UP, [this](Event&) { onStageRelease(); });
    // Also first of all in the capture phase: a list that keeps the release of a drag from its
    // rows stops it there, and a button in a row must still lose its pressed look.
    stageReleaseFirst_ = s->subscribe(
        PointerEvent::MOUSE_UP, [this](Event&) { onStageRelease(); }, true,
        std::numeric_limits<int>::max());
  }
}

bool MobileButton::insideBonusGame() const {
  for (const runtime::Node* node = parent(); node != nullptr; node = node->parent()) {
    if (dynamic_cast<const BonusGameRoot*>(node) != nullptr) {
      return true;
    }
  }
  return false;
}

void MobileButton::onStageRelease() {
  stageRelease_.reset();
  stageReleaseFirst_.reset();
  showNormal();
}

}  // namespace quintara::game
