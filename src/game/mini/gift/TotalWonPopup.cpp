#include "game/mini/gift/TotalWonPopup.h"

#include <stdexcept>

#include "game/mini/StringFormatUtils.h"
#include "runtime/TextField.h"

namespace quintara::game {

void TotalWonPopup::onBuilt() {
  chipDisplay_ = childAs<runtime::TextField>("_chipDisplay");
  if (!chipDisplay_) {
    throw std::logic_error("the total-won popup has no text field _chipDisplay");
  }
  chipDisplay_->setMouseEnabled(false);
}

void TotalWonPopup::showChip(std::int64_t amount) {
  chipDisplay_->setText(StringFormatUtils::numberFormat(static_cast<double>(amount)));
  press_ = subscribe(runtime::PointerEvent::MOUSE_DOWN, [this](runtime::Event&) { onPress(); });
}

void TotalWonPopup::onPress() {
  press_.reset();
  if (auto next = std::move(onTouchToContinue)) {
    onTouchToContinue = nullptr;
    // May end the whole game, and this popup with it: nothing of it is touched afterwards.
    next();
  }
}

void TotalWonPopup::dispose() {
  press_.reset();
}

}  // namespace quintara::game
