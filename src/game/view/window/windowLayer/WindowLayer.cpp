/*
 * Stacks each window above a freshly drawn shade and ties the two together. The three convenience
 * openers build and configure a window, then go through openWindow(), which attaches the overlay
 * and the window and starts the opening effect. A one-time listener on CLOSE_COMPLETE removes an
 * overlay that is still attached, and closeAllWindow() finds its windows by scanning the layer's
 * children.
 */
#include "game/view/window/windowLayer/WindowLayer.h"

#include <vector>

#include "game/CONFIG.h"
#include "game/model/MainData.h"
#include "game/view/window/AlertWindow.h"
#include "game/view/window/LoadingWindow.h"
#include "runtime/Graphics.h"

namespace quintara::game {

const std::shared_ptr<WindowLayer>& WindowLayer::getInstance() {
  // The constructor is public so that make_shared can reach it; the private Key argument marks it
  // as the class's own.
  static const std::shared_ptr<WindowLayer> instance = std::make_shared<WindowLayer>(Key{});
  return instance;
}

WindowLayer::WindowLayer(Key) {}

runtime::Node::Ptr WindowLayer::makeOverlay() {
  const MainData& data = MainData::getInstance();
  auto overlay = runtime::Node::create();
  auto shade = runtime::Node::create();
  runtime::Graphics& g = shade->graphics();
  g.lineStyle(1, 0x000000, 0.7);
  g.beginFill(0x000000, 0.7);
  // The size is read once, here, and falls back to the original dimensions while the real ones are
  // unset.
  g.drawRect(0, 0, data.realStageWidth.value_or(CONFIG::ORIGIN_WIDTH),
             data.realStageHeight.value_or(CONFIG::ORIGIN_HEIGHT));
  g.endFill();
  overlay->addChild(shade);
  return overlay;
}

void WindowLayer::openWindow(const std::shared_ptr<BaseWindow>& window, runtime::Node* parent,
                             std::string_view effect) {
  if (!window) {
    return;
  }
  runtime::Node& target = parent != nullptr ? *parent : *this;
  // A window opened again still points at its earlier overlay. Replacing the pointer without
  // detaching that node would leave it on its parent with no way to find it.
  if (window->background) {
    window->background->removeFromParent();
  }
  window->background = makeOverlay();
  target.addChild(window->background);
  target.addChild(window);
  window->open(effect);
  // The window takes its overlay with it when it closes; this only tidies up after a window
  // that was taken off its parent some other way.
  auto id = std::make_shared<runtime::ListenerId>();
  // The window stores this listener, so capturing a shared_ptr to the window would form a cycle;
  // the NodeRef is checked on use instead. The id sits behind a shared pointer because the lambda
  // exists before addEventListener() returns it.
  const runtime::NodeRef windowRef(window.get());
  *id = window->addEventListener(BaseWindow::CLOSE_COMPLETE, [windowRef, id](runtime::Event&) {
    auto* closed = dynamic_cast<BaseWindow*>(windowRef.get());
    if (closed == nullptr) {
      return;
    }
    closed->removeEventListener(*id);
    // If another listener has already reopened the window, it has a parent again and its overlay
    // must stay.
    if (closed->parent() == nullptr && closed->background) {
      closed->background->removeFromParent();
    }
  });
}

void WindowLayer::closeAllWindow() {
  if (!onStage()) {
    return;
  }
  // A snapshot: each close takes two children (the window and its overlay) away.
  const std::vector<runtime::Node::Ptr> children = this->children();
  // Goes from the topmost child down. The parent test skips a window that an earlier close,
  // through its listeners, has already taken off the layer.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto window = std::dynamic_pointer_cast<BaseWindow>(*it);
    if (window && window->parent() == this) {
      window->close(BaseWindow::NO_EFFECT);
    }
  }
}

std::shared_ptr<AlertWindow> WindowLayer::openAlertWindow(const std::string& message) {
  auto alert = std::make_shared<AlertWindow>();
  alert->setNotice(message);
  openWindow(alert, nullptr, BaseWindow::NO_EFFECT);
  return alert;
}

std::shared_ptr<LoadingWindow> WindowLayer::openLoadingWindow() {
  auto loading = std::make_shared<LoadingWindow>();
  openWindow(loading, nullptr, BaseWindow::NO_EFFECT);
  loading->startCloseTimer();
  return loading;
}

std::shared_ptr<AlertWindow> WindowLayer::openWaitingWindow() {
  auto waiting = std::make_shared<AlertWindow>();
  waiting->setNotice("waiting");
  waiting->hideConfirmButton();
  waiting->showLoadingCircle();
  openWindow(waiting, nullptr, BaseWindow::NO_EFFECT);
  return waiting;
}

}  // namespace quintara::game
