#pragma once
// The summary of a free-spin series ("zFreeSpinFinishWindow"): the free spins played and the
// chips they won; a tap anywhere dispatches continueSpin and closes it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/view/window/TapThroughWindow.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class FreeSpinFinishWindow : public TapThroughWindow {
 public:
  static constexpr std::string_view CONTINUE_SPIN = "continueSpin";

  FreeSpinFinishWindow();
  std::string className() const override { return "FreeSpinFinishWindow"; }

  int freeSpinNumber() const { return freeSpinNumber_; }
  void setFreeSpinNumber(int number);
  std::int32_t winChipsNumber() const { return winChipsNumber_; }
  // Kept as a 32-bit signed integer: the whole part, wrapped modulo 2^32 like any conversion
  // to that width. Shown with thousands separators ("0" for none).
  void setWinChipsNumber(double chips);

 private:
  std::shared_ptr<runtime::TextField> freeSpinNumberTxt_;
  std::shared_ptr<runtime::TextField> winChipsNumberTxt_;
  int freeSpinNumber_ = 0;
  std::int32_t winChipsNumber_ = 0;
};

}  // namespace quintara::game
