/*
 * Shows the number of free spins as a bare figure, while the base class is given the art's symbol
 * and the event to dispatch.
 */
#include "game/view/window/GetFreeSpinWindow.h"

#include "runtime/TextField.h"

namespace quintara::game {

GetFreeSpinWindow::GetFreeSpinWindow()
    : TapThroughWindow("zGetFreeSpinWindow", CONTINUE_FREE_SPIN) {
  freeSpinNumberTxt_ = part<runtime::TextField>(*content, "freeSpinNumberTxt");
}

void GetFreeSpinWindow::setFreeSpinNumber(int number) {
  freeSpinNumber_ = number;
  freeSpinNumberTxt_->setText(std::to_string(number));
}

}  // namespace quintara::game
