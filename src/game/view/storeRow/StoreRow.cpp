/*
 * Fills a store row with a product's name and price and turns a press on its buy button into the
 * row's own event.
 */
#include "game/view/storeRow/StoreRow.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"

namespace quintara::game {

StoreRow::StoreRow() {
  addContent("zStoreRow");
  const runtime::Node& root = *content;
  chipsNumber_ = part<runtime::TextField>(root, "chipsNumber");
  buyChipsButton_ = part<runtime::Node>(root, "buyChipsButton");
  des_ = part<runtime::TextField>(*buyChipsButton_, "des");
  chipsPile_ = part<runtime::Clip>(root, "chipsPile");

  chipsNumber_->setMouseEnabled(false);
  des_->setMouseEnabled(false);
  chipsPile_->gotoAndStop(1);
  press_ = buyChipsButton_->subscribe(runtime::PointerEvent::MOUSE_DOWN, [this](runtime::Event& e) {
    // The button's own look still changes; the list never hears of the press.
    e.stopPropagation();
    // A listener may drop the row while handling the event; this reference keeps it alive until
    // dispatch returns.
    const runtime::Node::Ptr keep = shared_from_this();
    dispatch(BUY_CHIPS_BUTTON_CLICK);
  });
}

void StoreRow::setData(ProductEntry product) {
  chipsNumber_->setText(product.pName);
  des_->setText(priceText(product.cSymbol, product.cPrice));
  // The move comes last because the texts above still read from product.
  data_ = std::move(product);
}

void StoreRow::setPileSize(int size) {
  // The inner max keeps the upper bound at 1 or more, as std::clamp needs; with five frames, size
  // 9 shows frame 5.
  chipsPile_->gotoAndStop(std::clamp(size, 1, std::max(1, chipsPile_->totalFrames())));
}

std::string StoreRow::priceText(const std::string& symbol, double price) {
  if (!std::isfinite(price)) {
    return symbol;
  }
  // The shortest text that reads back as the same number.
  char digits[32];
  // No decimals are padded: with symbol "$", 4.5 gives "$4.5" and 5 gives "$5".
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, price);
  return symbol + (ec == std::errc() ? std::string(digits, end) : std::string());
}

}  // namespace quintara::game
