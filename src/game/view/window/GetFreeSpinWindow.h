#pragma once
// Shows the free spins a spin has just awarded ("zGetFreeSpinWindow"); a tap anywhere
// dispatches continueFreeSpin and closes it.

#include <memory>
#include <string>
#include <string_view>

#include "game/view/window/TapThroughWindow.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class GetFreeSpinWindow : public TapThroughWindow {
 public:
  static constexpr std::string_view CONTINUE_FREE_SPIN = "continueFreeSpin";

  GetFreeSpinWindow();
  std::string className() const override { return "GetFreeSpinWindow"; }

  int freeSpinNumber() const { return freeSpinNumber_; }
  // Shows the number in decimal.
  void setFreeSpinNumber(int number);

 private:
  std::shared_ptr<runtime::TextField> freeSpinNumberTxt_;
  int freeSpinNumber_ = 0;
};

}  // namespace quintara::game
