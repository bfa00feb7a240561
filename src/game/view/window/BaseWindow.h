#pragma once
// Base of the modal windows. A window is invisible until open(); WindowLayer gives it its overlay
// (`background`) and opens it. close() takes it and its overlay off their parent and dispatches
// closeComplete (at once for "noEffect", after the 0.2 s tween for "middleEffect"). Open effects
// tween on the runtime's Tweener with a back ease-out.

#include <string>
#include <string_view>

#include "game/view/BaseView.h"
#include "runtime/Tween.h"

namespace quintara::game {

class BaseWindow : public BaseView {
 public:
  static constexpr std::string_view MIDDLE_EFFECT = "middleEffect";
  static constexpr std::string_view LEFT_EFFECT = "leftEffect";
  static constexpr std::string_view NO_EFFECT = "noEffect";
  // Dispatched by the window once it has left its parent.
  static constexpr std::string_view CLOSE_COMPLETE = "closeComplete";

  BaseWindow();
  std::string className() const override { return "BaseWindow"; }

  // Positions and shows the window: "noEffect" fits it to the real screen at once; the two
  // animated effects work in design coordinates. Unknown effects leave it as it is.
  virtual void open(std::string_view effect = NO_EFFECT);
  // "noEffect" removes at once (the window may be opened again); "middleEffect" shrinks it over
  // the close time and then finishes it for good; other names do nothing.
  virtual void close(std::string_view effect = NO_EFFECT);
  // The open tween has ended (at once for "noEffect").
  bool openComplete() const { return openComplete_; }

  // The window's overlay, set by WindowLayer when it opens the window.
  runtime::Node::Ptr background;

 private:
  void leaveParent();

  double openTime_ = 0.5;
  double closeTime_ = 0.2;
  bool openComplete_ = false;
  runtime::TweenHandle tween_;
};

}  // namespace quintara::game
