/*
 * Lets the player choose one of five specials and reveals the luck result over it. A press sets
 * chosen_, takes the next entry from GiftLogic and passes it to handlePickGift(), which fills the
 * specials and starts the closing timer; onDelayEnd() then hides the popup and runs the callback.
 * The choice affects only where the result appears, since the value comes from the list.
 */
#include "game/mini/gift/LuckPopup.h"

#include <algorithm>
#include <stdexcept>

#include "game/mini/gift/GiftFactory.h"
#include "game/mini/gift/GiftGame.h"
#include "game/mini/gift/GiftGameplayScreen.h"
#include "game/mini/gift/GiftLogic.h"
#include "game/mini/gift/GiftUI.h"
#include "game/mini/gift/MoneyEffect.h"
#include "runtime/Runtime.h"

namespace quintara::game {

LuckPopup::LuckPopup() = default;

LuckPopup::~LuckPopup() = default;

void LuckPopup::onBuilt() {
  for (int n = 1; n <= SPECIALS; ++n) {
    const std::string name = "_giftSpecial" + std::to_string(n);
    specials_[static_cast<std::size_t>(n - 1)] = childAs<runtime::Clip>(name);
    if (!specials_[static_cast<std::size_t>(n - 1)]) {
      throw std::logic_error("the luck popup has no clip " + name);
    }
  }
  press_ = subscribe(runtime::PointerEvent::MOUSE_DOWN,
                     [this](runtime::Event& event) { onPress(event); });
}

void LuckPopup::onPress(runtime::Event& event) {
  const auto* pointer = event.as<runtime::PointerEvent>();
  if (pointer == nullptr || chosen_ != 0) {
    return;
  }
  // The bounds below are asked for in the popup's own space, so the stage point is converted to it
  // first.
  const runtime::Point local = globalToLocal({pointer->stageX(), pointer->stageY()});
  for (int n = 1; n <= SPECIALS; ++n) {
    if (special(n)->bounds(this).contains(local)) {
      chosen_ = n;
      break;
    }
  }
  if (chosen_ == 0) {
    return;  // between the specials: keep waiting for a choice
  }
  press_.reset();
  handlePickGift(GiftLogic::getInstance().pickGift());
}

std::shared_ptr<MoneyEffect> LuckPopup::addMoneyEffect(const runtime::Clip& special,
                                                       std::int64_t money, int multiply) {
  auto effect = GiftFactory::getInstance().createMoneyEffect();
  effect->setMultiply(multiply);
  effect->setMoney(money);
  effect->setScale(EFFECT_SCALE);
  effect->setPosition(special.x(), special.y());
  addChild(effect);
  effects_.push_back(effect);
  return effect;
}

void LuckPopup::handlePickGift(const std::optional<PickResult>& result) {
  if (result && chosen_ != 0) {
    const Gift luck{result->pickedGift, GiftGame::calculateMoney(result->pickedGift, result->bet),
                    result->multiply};
    if (belongToGiftUI) {
      // The board's gift object takes over the revealed type, money and multiplier, so the close
      // callback, which receives this same object, can read them.
      belongToGiftUI->gift = luck;
    }
    const runtime::Clip::Ptr& chosen = special(chosen_);
    addMoneyEffect(*chosen, luck.money, luck.multiply);
    chosen->gotoAndPlay(ZOOM);

    // Takes the revealed value out of the set so that the others show what is left. A 15 leaves
    // 10, 10, 15, 20, which are dealt from the back: 20, 15, 10, 10.
    const auto found = std::find(luckValues_.begin(), luckValues_.end(), luck.type);
    if (found != luckValues_.end()) {
      luckValues_.erase(found);
    } else if (!luckValues_.empty()) {
      // A value outside the set still costs one entry, leaving four for the four other specials.
      luckValues_.pop_back();
    }
    for (int n = 1; n <= SPECIALS; ++n) {
      if (n == chosen_ || luckValues_.empty()) {
        continue;
      }
      const runtime::Clip::Ptr& other = special(n);
      other->setAlpha(FADED_ALPHA);
      const int value = luckValues_.back();
      luckValues_.pop_back();
      addMoneyEffect(*other, value * result->bet, 1)->setAlpha(FADED_ALPHA);
      other->gotoAndPlay(FADE);
    }
  }
  // The list ran out before the luck result: nothing to reveal, but the popup still closes so
  // that the game can end with what was won.
  delay_ = std::make_unique<runtime::Timer>(runtime::Runtime::current().loop(), DELAY_MS, 1);
  delayEnd_ = delay_->subscribe(runtime::TimerEvent::TIMER_COMPLETE,
                                [this](runtime::Event&) { onDelayEnd(); });
  delay_->start();
}

void LuckPopup::onDelayEnd() {
  // The screen may drop the popup while it hides it; keep it until this step is done.
  const auto self = weak_from_this().lock();
  delayEnd_.reset();
  if (auto* screen = dynamic_cast<GiftGameplayScreen*>(parent())) {
    screen->hideLuckPopup();
  }
  if (auto close = std::move(onLuckPopupClose)) {
    // A moved-from std::function has an unspecified state, so it is emptied explicitly to keep the
    // callback from running twice.
    onLuckPopupClose = nullptr;
    close(belongToGiftUI);
  }
}

void LuckPopup::dispose() {
  press_.reset();
  delayEnd_.reset();
  if (delay_) {
    delay_->stop();
  }
}

}  // namespace quintara::game
