#pragma once
// Tells the player of free spins left over from an earlier visit ("zFreeSpinWindow"): "You have
// {n} free spins remaining"; a tap anywhere dispatches continueFreeSpin and closes it.

#include <memory>
#include <string>
#include <string_view>

#include "game/view/window/TapThroughWindow.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class FreeSpinWindow : public TapThroughWindow {
 public:
  static constexpr std::string_view CONTINUE_FREE_SPIN = "continueFreeSpin";

  FreeSpinWindow();
  std::string className() const override { return "FreeSpinWindow"; }

  int freeSpinNumber() const { return freeSpinNumber_; }
  // The text keeps the plural for every number, one included.
  void setFreeSpinNumber(int number);

 private:
  std::shared_ptr<runtime::TextField> freeSpinNumberTxt_;
  int freeSpinNumber_ = 0;
};

}  // namespace quintara::game
