/*
 * Turns pointer positions into one of a row of tick values. Building moves the ticks out of their
 * container into the slider's own coordinates, where knob, ticks and pointer share one x axis.
 * Taps, drag frames and setValue all end in placeOnTick, which changes the knob's place and the
 * value together. A drag consists of a flag and two subscriptions, which endDrag clears together.
 */
#include "game/view/slider/Slider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/Event.h"
#include "runtime/Stage.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

namespace {

runtime::Node::Ptr partOf(const runtime::Node& slider, std::string_view name) {
  runtime::Node::Ptr found = slider.childByName(name);
  if (!found) {
    throw std::logic_error("slider '" + slider.name() + "' has no part '" + std::string(name) +
                           "'");
  }
  return found;
}

}  // namespace

void Slider::onBuilt() {
  chooseDragBar_ = partOf(*this, "chooseDragBar");
  clickArea_ = partOf(*this, "clickArea");
  const runtime::Node::Ptr lineContainer = partOf(*this, "lineContainer");
  if (lineContainer->numChildren() < 2) {
    throw std::logic_error("slider '" + name() + "' needs at least two ticks");
  }

  tap_ = clickArea_->subscribe(PointerEvent::MOUSE_UP, [this](Event&) { onTap(); });

  // The ticks become the slider's own children where they were, invisible snap positions.
  const std::vector<runtime::Node::Ptr> ticks = lineContainer->children();
  const runtime::Matrix toSlider = lineContainer->localMatrix();
  for (const runtime::Node::Ptr& tick : ticks) {
    // The container's own transform is folded into the tick: with the container at x 50 and scale
    // 2, a tick at 10 lands at 70.
    const runtime::Point at = toSlider.apply(runtime::Point{tick->x(), tick->y()});
    tick->setScaleX(tick->scaleX() * lineContainer->scaleX());
    tick->setScaleY(tick->scaleY() * lineContainer->scaleY());
    tick->setPosition(at.x, at.y);
    tick->setVisible(false);
    addChild(tick);
    ticks_.push_back(tick);
  }

  placeOnTick(0);
  // The first gap stands for all of them, so snapTo relies on evenly spaced ticks.
  stepDistance_ = std::abs(ticks_[1]->x() - ticks_[0]->x());
  knobPress_ =
      chooseDragBar_->subscribe(PointerEvent::MOUSE_DOWN, [this](Event& e) { onKnobPress(e); });
}

void Slider::setValue(int value) {
  if (ticks_.empty()) {
    return;
  }
  // Integer division drops the remainder: 12 gives index 1, the tick of 10, and 3 gives -1, which
  // the clamp raises to 0.
  const int index = value / STEP_VALUE - 1;
  placeOnTick(static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(ticks_.size()) - 1)));
}

void Slider::placeOnTick(std::size_t index) {
  chooseDragBar_->setX(ticks_[index]->x());
  chooseValue_ = STEP_VALUE * static_cast<int>(index + 1);
}

void Slider::snapTo(double x) {
  if (x <= ticks_.front()->x()) {
    placeOnTick(0);
    return;
  }
  if (x >= ticks_.back()->x()) {
    placeOnTick(ticks_.size() - 1);
    return;
  }
  // Exactly halfway between two ticks is near neither: the knob stays.
  for (std::size_t i = 0; i < ticks_.size(); ++i) {
    // With ticks 20 apart at 0, 20 and 40, a pointer at 28 is 8 from the middle tick, under the
    // limit of 10, and takes it.
    if (std::abs(ticks_[i]->x() - x) < stepDistance_ / 2) {
      placeOnTick(i);
    }
  }
}

void Slider::onTap() {
  // The release that ends a drag over the track belongs to the drag.
  if (dragging_) {
    return;
  }
  // A listener of the first event may destroy the slider, so the second is sent only if the
  // reference still holds.
  const runtime::NodeRef self(this);
  snapTo(mousePosition().x);
  dispatch(UPDATE);
  if (self) {
    dispatch(CHANGE_VALUE);
  }
}

void Slider::onKnobPress(Event& event) {
  event.stopPropagation();
  runtime::Stage* const stage = this->stage();
  if (stage == nullptr || dragging_) {
    return;
  }
  dragging_ = true;
  // The stage hears the release even when the pointer has left the knob.
  stageRelease_ = stage->subscribe(PointerEvent::MOUSE_UP, [this](Event&) { onStageRelease(); });
  frame_ = subscribe(Event::ENTER_FRAME, [this](Event&) { snapTo(mousePosition().x); });
  dispatch(UPDATE);
}

void Slider::onStageRelease() {
  // Ending the drag first lets listeners of the event find dragging() false and no frame handler
  // left to move the value.
  endDrag();
  dispatch(CHANGE_VALUE);
}

void Slider::endDrag() {
  dragging_ = false;
  stageRelease_.reset();
  frame_.reset();
}

void Slider::onStageChanged() {
  if (!onStage()) {
    endDrag();
  }
}

}  // namespace quintara::game
