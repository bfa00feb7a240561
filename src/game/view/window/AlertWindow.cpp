#include "game/view/window/AlertWindow.h"

#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"

namespace quintara::game {

AlertWindow::AlertWindow() {
  addContent("_AlertWindow");
  notice_ = part<runtime::TextField>(*content, "notice");
  notice_->setWordWrap(true);
  notice_->setAutoSize(runtime::TextAutoSize::Center);
  closeButton_ = part<runtime::Node>(*content, "closeButton");
  loadingCircle_ = part<runtime::Node>(*content, "loadingCircle");
  loadingCircle_->setVisible(false);
  closeRelease_ = closeButton_->subscribe(runtime::PointerEvent::MOUSE_UP, [this](runtime::Event&) {
    const runtime::Node::Ptr keep = shared_from_this();
    const runtime::NodeRef self(this);
    dispatch(CONFIRM);
    if (self) {
      close(NO_EFFECT);
    }
  });
}

void AlertWindow::setNotice(const std::string& text) {
  notice_->setText(text);
  notice_->setY(-notice_->height() / 2);
}

void AlertWindow::hideConfirmButton() {
  closeButton_->setVisible(false);
}

void AlertWindow::showLoadingCircle() {
  loadingCircle_->setVisible(true);
  if (auto clip = std::dynamic_pointer_cast<runtime::Clip>(loadingCircle_)) {
    clip->play();
  }
}

}  // namespace quintara::game
