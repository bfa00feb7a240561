#pragma once
// The topmost layer: opens modal windows, each over its own overlay (a 70 % black rectangle of
// the real screen's size that takes the touches outside the window). It keeps no list: the
// windows it opened into itself are its children, each right above its overlay. The singleton is
// made on the first getInstance() and lives for the process; the shell puts it on the display.

#include <memory>
#include <string>
#include <string_view>

#include "game/view/window/BaseWindow.h"
#include "runtime/Node.h"

namespace quintara::game {

class AlertWindow;
class LoadingWindow;

class WindowLayer : public runtime::Node {
 public:
  static const std::shared_ptr<WindowLayer>& getInstance();
  std::string className() const override { return "WindowLayer"; }

  // Adds an overlay and then the window to `parent` (null: this layer) and opens it with the
  // effect. A window still open elsewhere loses its old overlay first (without closeComplete).
  void openWindow(const std::shared_ptr<BaseWindow>& window, runtime::Node* parent = nullptr,
                  std::string_view effect = BaseWindow::NO_EFFECT);
  // Closes, with "noEffect", every window that is a direct child of this layer; nothing while
  // the layer is off the stage. Windows opened into other parents stay.
  void closeAllWindow();
  // An alert showing the message, with its close button.
  std::shared_ptr<AlertWindow> openAlertWindow(const std::string& message);
  // A loading window whose 60 s close timer is running.
  std::shared_ptr<LoadingWindow> openLoadingWindow();
  // An alert reading "waiting" with the loading circle and no close button.
  std::shared_ptr<AlertWindow> openWaitingWindow();

  // The overlay openWindow() puts under a window: realStageWidth x realStageHeight pixels.
  static runtime::Node::Ptr makeOverlay();

 private:
  struct Key {};

 public:
  explicit WindowLayer(Key);
};

}  // namespace quintara::game
