/*
 * Shows an amount in a first turn and, for a multiplier above 1, the multiplied amount in a
 * second. The timeline's frame labels drive it: onFrame() acts only on the two finish labels and
 * clears canOnFrame_ when no further turn follows.
 */
#include "game/mini/gift/MoneyEffect.h"

#include <stdexcept>

#include "game/mini/StringFormatUtils.h"
#include "runtime/TextField.h"

namespace quintara::game {

MoneyEffect::Sprite MoneyEffect::readSprite(const runtime::Node& effect, std::string_view name) {
  const runtime::Node::Ptr sprite = effect.childByName(name);
  Sprite parts;
  if (sprite) {
    parts.moneyDisplay = sprite->childAs<runtime::TextField>("moneyDisplay");
    parts.bg = sprite->childByName("bg");
  }
  if (!parts.moneyDisplay || !parts.bg) {
    throw std::logic_error("the money effect has no " + std::string(name) +
                           " with moneyDisplay and bg");
  }
  return parts;
}

void MoneyEffect::onBuilt() {
  moneySprite_ = readSprite(*this, "_moneySprite");
  bonusSprite_ = readSprite(*this, "_moneyBonusSprite");
}

void MoneyEffect::write(const Sprite& sprite, std::int64_t amount) {
  sprite.moneyDisplay->setText(StringFormatUtils::miniMoneyFormat(static_cast<double>(amount)));
  // Measured after setText, because the width must be that of the new text.
  sprite.bg->setWidth(sprite.moneyDisplay->textWidth() + BG_PADDING);
  sprite.bg->setPosition(0, 0);
}

void MoneyEffect::setMoney(std::int64_t money) {
  money_ = money;
  // Before onBuilt() there is no field, so the amount is stored without being drawn.
  if (moneySprite_.moneyDisplay) {
    write(moneySprite_, money);
  }
}

void MoneyEffect::onFrame() {
  const std::string& label = currentFrameLabel();
  if (label == TURN1_FINISH) {
    if (multiply_ > 1) {
      gotoAndPlay(TURN2);
      if (bonusSprite_.moneyDisplay) {
        // Money 400 with multiplier 3 writes 1200 here, while the first sprite keeps 400.
        write(bonusSprite_, money_ * multiply_);
      }
    } else {
      canOnFrame_ = false;
    }
  } else if (label == TURN2_FINISH) {
    canOnFrame_ = false;
  }
}

std::string MoneyEffect::moneyText() const {
  return moneySprite_.moneyDisplay ? moneySprite_.moneyDisplay->text() : std::string();
}

std::string MoneyEffect::bonusMoneyText() const {
  return bonusSprite_.moneyDisplay ? bonusSprite_.moneyDisplay->text() : std::string();
}

}  // namespace quintara::game
