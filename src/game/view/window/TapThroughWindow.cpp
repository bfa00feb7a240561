/*
 * Turns a release on the content symbol into a dispatch followed by a close, through one
 * subscription that the window itself holds.
 */
#include "game/view/window/TapThroughWindow.h"

#include "runtime/Event.h"

namespace quintara::game {

TapThroughWindow::TapThroughWindow(std::string_view symbolName, std::string_view continueEvent)
    : continueEvent_(continueEvent) {
  addContent(symbolName);
  release_ = content->subscribe(runtime::PointerEvent::MOUSE_UP, [this](runtime::Event&) {
    // Keeps the window alive through the handler, since a listener may drop the last other
    // reference.
    const runtime::Node::Ptr keep = shared_from_this();
    dispatch(continueEvent_);
    // A listener may have closed the window already.
    if (parent() != nullptr) {
      close(NO_EFFECT);
    }
  });
}

}  // namespace quintara::game
