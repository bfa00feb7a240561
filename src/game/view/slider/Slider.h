#pragma once
// The stepped value slider the art places by behaviour ("Slider"): the track "slideBar", the knob
// "chooseDragBar", the tick marks in "lineContainer" (one per step, first to last) and the tap
// area "clickArea". Once built, the ticks are hidden snap positions standing for 5, 10, ... 5 x N;
// the knob sits on the tick of chooseValue. A tap on the click area snaps to the pointer and
// sends update then changeValue; a press on the knob sends update (and goes no further, so a list
// around the slider does not scroll), the knob then follows the pointer every frame, and the next
// release anywhere sends changeValue once. Leaving the stage ends a drag without changeValue.
// Event thread only; a drag costs one tick search per frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Node.h"

namespace quintara::game {

class Slider : public runtime::Node {
 public:
  static constexpr std::string_view BEHAVIOUR = "Slider";
  // The player started to change the value (knob pressed or tap made).
  static constexpr std::string_view UPDATE = "update";
  // The player finished changing the value (knob released or tap made).
  static constexpr std::string_view CHANGE_VALUE = "changeValue";
  // What each tick adds.
  static constexpr int STEP_VALUE = 5;

  std::string className() const override { return "Slider"; }

  int chooseValue() const { return chooseValue_; }
  // Puts the knob on the tick of `value` (tick value / 5 - 1) and takes that tick's value; sends
  // nothing. A value off the ticks takes the nearest end tick below 5 or above 5 x N.
  void setValue(int value);

  // The tick marks in order, children of the slider now; the knob.
  const std::vector<runtime::Node::Ptr>& ticks() const { return ticks_; }
  const runtime::Node::Ptr& knob() const { return chooseDragBar_; }
  // Between the first two ticks along x.
  double stepDistance() const { return stepDistance_; }
  // Between a press on the knob and the next release.
  bool dragging() const { return dragging_; }

 protected:
  void onBuilt() override;
  void onStageChanged() override;

 private:
  void placeOnTick(std::size_t index);
  void snapTo(double x);
  void onTap();
  void onKnobPress(runtime::Event& event);
  void onStageRelease();
  void endDrag();

  runtime::Node::Ptr chooseDragBar_, clickArea_;
  std::vector<runtime::Node::Ptr> ticks_;
  double stepDistance_ = 0;
  int chooseValue_ = STEP_VALUE;
  bool dragging_ = false;
  runtime::Subscription tap_, knobPress_, stageRelease_, frame_;
};

}  // namespace quintara::game
