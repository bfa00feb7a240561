#pragma once
// The busy window shown while the client waits for the server ("_LoadingWindow"). Its one-shot
// close timer (60 s on the loop's clock) closes it and opens the alert "connection time out";
// closing it earlier stops the timer, so no alert follows.

#include <string>
#include <string_view>

#include "game/view/window/BaseWindow.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Loop.h"

namespace quintara::game {

class LoadingWindow : public BaseWindow {
 public:
  static constexpr double CLOSE_DELAY_MS = 60000;
  static constexpr std::string_view TIME_OUT_MESSAGE = "connection time out";

  LoadingWindow();
  ~LoadingWindow() override;
  std::string className() const override { return "LoadingWindow"; }

  // (Re)starts the close timer from now.
  void startCloseTimer();
  bool closeTimerRunning() const { return static_cast<bool>(closeTask_); }
  void close(std::string_view effect = NO_EFFECT) override;

 private:
  void stopCloseTimer();
  void onCloseTimer();

  runtime::Loop* loop_ = nullptr;
  // The stage lives no longer than the loop, so its token tells whether the task may be cancelled
  // (a window kept by the layer singleton may outlive the runtime at exit).
  runtime::EventDispatcher::LifeToken loopAlive_;
  runtime::TaskId closeTask_;
};

}  // namespace quintara::game
