#pragma once
// A window that the player taps through: a release anywhere on its content dispatches the
// window's continue event and then closes it ("noEffect"). Base of the free-spin windows.

#include <string>
#include <string_view>

#include "game/view/window/BaseWindow.h"

namespace quintara::game {

class TapThroughWindow : public BaseWindow {
 public:
  std::string className() const override { return "TapThroughWindow"; }

 protected:
  // Instantiates the content symbol; `continueEvent` must outlive the window (a constant).
  TapThroughWindow(std::string_view symbolName, std::string_view continueEvent);

 private:
  std::string_view continueEvent_;
  runtime::Subscription release_;
};

}  // namespace quintara::game
