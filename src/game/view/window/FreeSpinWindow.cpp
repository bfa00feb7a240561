/*
 * Writes the number of remaining free spins into a fixed sentence, while the base class is given
 * the art's symbol and the event to dispatch.
 */
#include "game/view/window/FreeSpinWindow.h"

#include "runtime/TextField.h"

namespace quintara::game {

FreeSpinWindow::FreeSpinWindow() : TapThroughWindow("zFreeSpinWindow", CONTINUE_FREE_SPIN) {
  freeSpinNumberTxt_ = part<runtime::TextField>(*content, "freeSpinNumberTxt");
}

void FreeSpinWindow::setFreeSpinNumber(int number) {
  freeSpinNumber_ = number;
  freeSpinNumberTxt_->setText("You have " + std::to_string(number) + " free spins remaining");
}

}  // namespace quintara::game
