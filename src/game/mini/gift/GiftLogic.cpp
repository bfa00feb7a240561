/*
 * Takes gift types off the front of a shared list and turns each into a pick count, a multiplier
 * and a running total. After reset() the list is gone and the bet is 0, so setup() has to follow
 * before pickGift() yields anything; setup() leaves the total and the picks as they are.
 */
#include "game/mini/gift/GiftLogic.h"

#include "game/mini/gift/Gift.h"

namespace quintara::game {

void GiftLogic::reset() {
  pickedGifts_.reset();
  multiply_ = 1;
  winChips_ = 0;
  bet_ = 0;
  picks_ = PICKS;
}

void GiftLogic::setup(std::int64_t bet, std::shared_ptr<std::vector<int>> pickedGifts,
                      int multiplier) {
  bet_ = bet;
  pickedGifts_ = std::move(pickedGifts);
  multiply_ = multiplier;
}

std::optional<PickResult> GiftLogic::pickGift() {
  if (exhausted()) {
    return std::nullopt;
  }
  const int type = pickedGifts_->front();
  pickedGifts_->erase(pickedGifts_->begin());
  if (type == Gift::GIFT_TYPE_CHIP_X_4 || type == Gift::GIFT_TYPE_LUCK) {
    --picks_;
  }
  std::int64_t win = 0;
  switch (type) {
    case Gift::GIFT_TYPE_CHIP_X_4:
    case Gift::GIFT_TYPE_CHIP_X_10:
    case Gift::GIFT_TYPE_CHIP_X_15:
    case Gift::GIFT_TYPE_CHIP_X_20:
      // Type doubles as the factor: bet 100, type 10 and multiplier 2 win 2000.
      win = bet_ * type * multiply_;
      break;
    case Gift::GIFT_TYPE_KEY:
      // Raises later wins; chips already in winChips_ are not recalculated.
      ++multiply_;
      break;
    default:
      break;
  }
  winChips_ += win;
  return PickResult{type, multiply_, winChips_, bet_, picks_};
}

GiftGameEvent::Data GiftLogic::finishGame() const {
  return {{std::string(GiftGameEvent::WIN_CHIPS), winChips_}};
}

}  // namespace quintara::game
