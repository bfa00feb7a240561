#pragma once
// One chip package of the store ("zStoreRow"): the package's name, a chip pile as big as the
// package ranks among the store's, and the buy button with the price ("des": the currency symbol
// and the price in its shortest decimal form). A press on the buy button, not its release,
// dispatches buyChipsButtonClick and goes no further, so the list under it never starts a drag.
// Event thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/model/ProductEntry.h"
#include "game/view/BaseView.h"

namespace quintara::runtime {
class Clip;
class TextField;
}  // namespace quintara::runtime

namespace quintara::game {

class StoreRow : public BaseView {
 public:
  static constexpr std::string_view BUY_CHIPS_BUTTON_CLICK = "buyChipsButtonClick";

  StoreRow();
  std::string className() const override { return "StoreRow"; }

  // The product shown; none until setData().
  const std::optional<ProductEntry>& data() const { return data_; }
  void setData(ProductEntry product);
  // 1 for the smallest package; larger sizes show larger piles, up to the art's largest.
  void setPileSize(int size);

  // "$" and 4.99 give "$4.99", "$" and 5 give "$5".
  static std::string priceText(const std::string& symbol, double price);

 private:
  std::shared_ptr<runtime::TextField> chipsNumber_, des_;
  std::shared_ptr<runtime::Clip> chipsPile_;
  runtime::Node::Ptr buyChipsButton_;
  std::optional<ProductEntry> data_;
  runtime::Subscription press_;
};

}  // namespace quintara::game
