/*
 * Shows the totals of a free-spin series, bringing the chips into 32-bit range before they are
 * stored and formatted.
 */
#include "game/view/window/FreeSpinFinishWindow.h"

#include <cmath>

#include "game/supportClass/SupportClass.h"
#include "runtime/TextField.h"

namespace quintara::game {

namespace {

// The whole part modulo 2^32, read as a signed 32-bit number (non-finite values give 0).
std::int32_t toInt32(double value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  constexpr double kModulus = 4294967296.0;
  // fmod keeps the sign of its input, so negative remainders are moved up into 0 to 2^32 - 1
  // before the cast: -5.7 becomes -5, then 4294967291, and reads as -5 again. 3000000000 reads as
  // -1294967296.
  double wrapped = std::fmod(std::trunc(value), kModulus);
  if (wrapped < 0) {
    wrapped += kModulus;
  }
  const auto bits = static_cast<std::uint32_t>(wrapped);
  return static_cast<std::int32_t>(bits);
}

}  // namespace

FreeSpinFinishWindow::FreeSpinFinishWindow()
    : TapThroughWindow("zFreeSpinFinishWindow", CONTINUE_SPIN) {
  freeSpinNumberTxt_ = part<runtime::TextField>(*content, "freeSpinNumberTxt");
  winChipsNumberTxt_ = part<runtime::TextField>(*content, "winChipsNumberTxt");
}

void FreeSpinFinishWindow::setFreeSpinNumber(int number) {
  freeSpinNumber_ = number;
  freeSpinNumberTxt_->setText(std::to_string(number));
}

void FreeSpinFinishWindow::setWinChipsNumber(double chips) {
  winChipsNumber_ = toInt32(chips);
  // Tests the wrapped value, so 0.5 and 4294967296 both show "0".
  winChipsNumberTxt_->setText(winChipsNumber_ == 0 ? std::string("0")
                                                   : SupportClass::formatNumber(winChipsNumber_));
}

}  // namespace quintara::game
