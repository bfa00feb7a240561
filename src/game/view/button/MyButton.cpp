/*
 * Builds a text button from a background clip whose frame follows the pointer and a label centred
 * on the origin. setBackground() makes both and routes the pointer events to show(); setLabel()
 * calls it with the default symbol when there is no label yet. Sizes go to the background present
 * at the time, so setWidth() and setHeight() do nothing before one exists and a later background
 * does not inherit them.
 */
#include "game/view/button/MyButton.h"

#include <stdexcept>

#include "runtime/Event.h"
#include "runtime/Runtime.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

MyButton::MyButton() {
  setButtonMode(true);
  setMouseChildren(false);
}

void MyButton::setBackground(std::string_view symbolName) {
  // The new clip is found before the old one is removed, so an unknown symbol throws and leaves
  // the button as it was.
  auto clip = runtime::Runtime::current().symbols().createAs<runtime::Clip>(symbolName);
  if (!clip) {
    throw std::logic_error("no button background clip '" + std::string(symbolName) + "'");
  }
  if (background_) {
    removeChild(*background_);
  }
  background_ = clip;
  background_->gotoAndStop(1);
  addChildAt(background_, 0);
  // Wired once: the handlers go through show(), which reads background_ when the event comes, so
  // they serve a replacement background too.
  if (!over_.active()) {
    over_ = subscribe(PointerEvent::MOUSE_OVER, [this](Event&) { show(2); });
    out_ = subscribe(PointerEvent::MOUSE_OUT, [this](Event&) { show(1); });
    down_ = subscribe(PointerEvent::MOUSE_DOWN, [this](Event&) { show(3); });
    up_ = subscribe(PointerEvent::MOUSE_UP, [this](Event&) { show(2); });
  }
  if (!label_) {
    label_ = runtime::TextField::create("label");
    runtime::TextFormat format;
    format.font = "Arial";
    format.size = 11;
    format.color = 0xFFFFFF;
    format.align = runtime::TextAlign::Center;
    label_->setDefaultTextFormat(format);
    label_->setAutoSize(runtime::TextAutoSize::Center);
    label_->setSelectable(false);
    label_->setMouseEnabled(false);
    addChild(label_);
    centreLabel();
  }
}

void MyButton::setLabel(std::string_view text) {
  if (!label_) {
    setBackground();
  }
  label_->setText(text);
  centreLabel();
}

void MyButton::setWidth(double width) {
  if (background_) {
    background_->setWidth(width);
  }
}

void MyButton::setHeight(double height) {
  if (background_) {
    background_->setHeight(height);
  }
}

void MyButton::show(int frame) {
  if (background_) {
    background_->gotoAndStop(frame);
  }
}

void MyButton::centreLabel() {
  label_->setPosition(-label_->boxWidth() / 2, -label_->boxHeight() / 2);
}

}  // namespace quintara::game
