#pragma once
// The tier's pay table ("zPayTableWindow", a clip with one frame per tier labelled with the
// tier's theme); its close button closes it. Built new for each opening.

#include <string>

#include "game/view/window/BaseWindow.h"

namespace quintara::game {

class PayTableWindow : public BaseWindow {
 public:
  PayTableWindow();
  std::string className() const override { return "PayTableWindow"; }

 private:
  runtime::Subscription closeRelease_;
};

}  // namespace quintara::game
