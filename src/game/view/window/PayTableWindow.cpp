/*
 * Builds the pay table, stops it on the frame for the current mainData.slotsId and closes it on a
 * release of closeButton.
 */
#include "game/view/window/PayTableWindow.h"

#include "game/model/MainData.h"
#include "game/view/slotMachine/slotShell/SlotShell.h"
#include "runtime/Clip.h"
#include "runtime/Event.h"

namespace quintara::game {

PayTableWindow::PayTableWindow() {
  addContent("zPayTableWindow");
  if (auto table = std::dynamic_pointer_cast<runtime::Clip>(content)) {
    table->gotoAndStop(SlotShell::themeForSlotsId(mainData.slotsId));
  }
  const runtime::Node::Ptr closeButton = part<runtime::Node>(*content, "closeButton");
  closeRelease_ = closeButton->subscribe(runtime::PointerEvent::MOUSE_UP, [this](runtime::Event&) {
    // Holds the window until its own handler returns, since closing may drop the last other
    // reference.
    const runtime::Node::Ptr keep = shared_from_this();
    close(NO_EFFECT);
  });
}

}  // namespace quintara::game
