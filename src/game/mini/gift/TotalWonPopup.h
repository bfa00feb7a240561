#pragma once
// The behaviour of the total-won popup symbol ("TotalWonPopup"): "_chipDisplay" shows the
// game's total; from showChip() on, the first press on the popup calls onTouchToContinue once
// (and forgets it). Presses before showChip() and after the first do nothing. Made once per
// gameplay screen by GiftFactory; event thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Node.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class TotalWonPopup : public runtime::Node {
 public:
  static constexpr std::string_view BEHAVIOUR = "TotalWonPopup";

  std::string className() const override { return "TotalWonPopup"; }

  std::function<void()> onTouchToContinue;

  // Writes the amount (numberFormat) and starts hearing presses.
  void showChip(std::int64_t amount);
  // Stops hearing presses.
  void dispose();

  const std::shared_ptr<runtime::TextField>& chipDisplay() const { return chipDisplay_; }

 protected:
  void onBuilt() override;

 private:
  void onPress();

  std::shared_ptr<runtime::TextField> chipDisplay_;
  runtime::Subscription press_;
};

}  // namespace quintara::game
