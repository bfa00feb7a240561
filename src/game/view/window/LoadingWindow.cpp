/*
 * Runs a busy window with a one-shot timeout: startCloseTimer schedules a task that calls
 * onCloseTimer, which closes the window and alerts. closeTask_ names the pending task, and
 * loopAlive_ guards each cancel.
 */
#include "game/view/window/LoadingWindow.h"

#include <memory>

#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Runtime.h"

namespace quintara::game {

LoadingWindow::LoadingWindow() {
  addContent("_LoadingWindow");
}

LoadingWindow::~LoadingWindow() {
  if (closeTask_ && loopAlive_.alive()) {
    loop_->cancel(closeTask_);
  }
}

void LoadingWindow::startCloseTimer() {
  stopCloseTimer();
  runtime::Runtime& rt = runtime();
  loop_ = &rt.loop();
  loopAlive_ = rt.stage().lifeToken();
  const runtime::NodeRef self(this);
  closeTask_ =
      loop_->scheduleIn(runtime::millis(static_cast<std::int64_t>(CLOSE_DELAY_MS)), [self] {
        if (auto* window = dynamic_cast<LoadingWindow*>(self.get())) {
          window->onCloseTimer();
        }
      });
}

void LoadingWindow::stopCloseTimer() {
  if (closeTask_ && loopAlive_.alive()) {
    loop_->cancel(closeTask_);
  }
  closeTask_ = {};
}

void LoadingWindow::onCloseTimer() {
  // The task has already fired, so its id is dropped and close finds nothing to cancel.
  closeTask_ = {};
  const runtime::Node::Ptr keep = shared_from_this();
  close(NO_EFFECT);
  WindowLayer::getInstance()->openAlertWindow(std::string(TIME_OUT_MESSAGE));
}

void LoadingWindow::close(std::string_view effect) {
  // Keeps the window alive through stopCloseTimer, since BaseWindow::close may release the last
  // other reference.
  const runtime::Node::Ptr keep = shared_from_this();
  BaseWindow::close(effect);
  stopCloseTimer();
}

}  // namespace quintara::game
