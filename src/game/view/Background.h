#pragma once
// The full-screen patterned backdrop ("_Background"): one of three patterns shows at a time.
// The shell makes one, lays it out once it has measured the screen (resize) and publishes it on
// the hub for the machine screen to switch.

#include <string>
#include <string_view>

#include "game/view/BaseView.h"

namespace quintara::game {

class Background : public BaseView {
 public:
  static constexpr std::string_view SLOT_BACKGROUND = "slotBackground";
  static constexpr std::string_view QUICK_ACTION_BACKGROUND = "quickActionBackground";
  static constexpr std::string_view PICK_GIFT_BACKGROUND = "pickGiftBackground";

  Background();
  std::string className() const override { return "Background"; }

  // Shows the pattern of that type and hides the others; an unknown type hides all three.
  void setType(std::string_view type);
  const std::string& type() const { return type_; }
  // Once per background: patterns W x 640, scaled by stageRatio.
  void resize();

 private:
  runtime::Node::Ptr slotPattern_;
  runtime::Node::Ptr quickActionPattern_;
  runtime::Node::Ptr pickGiftPattern_;
  std::string type_;
  bool resized_ = false;
};

}  // namespace quintara::game
