#pragma once
// What the frame's view tests share: the game platform with the real art, measured for one
// screen as the shell measures it, with the window layer on the stage; taps and presses at a
// node's centre; frame stepping; and a log of the events a dispatcher sends, in order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ScreenGeometry.h"
#include "game/model/MainData.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Node.h"
#include "runtime/Stage.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game::testing {

// Sets the hub's screen geometry as the shell's resize step does.
inline void measureScreen(int width, int height) {
  const ScreenGeometry geometry = ScreenGeometry::fromScreen(width, height);
  MainData& hub = MainData::getInstance();
  hub.realStageWidth = geometry.realStageWidth;
  hub.realStageHeight = geometry.realStageHeight;
  hub.stageRatio = geometry.stageRatio;
  hub.deltaWidth = geometry.deltaWidth;
}

class FramePlatform {
 public:
  explicit FramePlatform(int width = 1280, int height = 720) : harness(width, height) {
    measureScreen(width, height);
    harness.showWindowLayer();
  }

  runtime::Stage& stage() { return harness.stage(); }
  static runtime::Point centre(const runtime::Node& node) {
    const runtime::Rect b = node.bounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  void tap(const runtime::Node& node) {
    const runtime::Point p = centre(node);
    stage().pointerDown(p);
    stage().pointerUp(p);
  }
  void press(const runtime::Node& node) { stage().pointerDown(centre(node)); }
  // Runs `count` display frames on the virtual clock.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      runtime::Loop& loop = harness.loop();
      loop.advance(loop.nextFrameAt() - loop.now());
    }
  }
  static WindowLayer& layer() { return *WindowLayer::getInstance(); }

  GameHarness harness;
};

// The names of the events a dispatcher sent, in order, for the types listened to.
class EventLog {
 public:
  void listen(runtime::EventDispatcher& dispatcher, std::initializer_list<std::string_view> types) {
    for (std::string_view type : types) {
      subscriptions_.push_back(
          dispatcher.subscribe(type, [this](runtime::Event& e) { names_.push_back(e.type()); }));
    }
  }
  const std::vector<std::string>& names() const { return names_; }
  int count(std::string_view type) const {
    int n = 0;
    for (const std::string& name : names_) {
      n += name == type ? 1 : 0;
    }
    return n;
  }

 private:
  std::vector<runtime::Subscription> subscriptions_;
  std::vector<std::string> names_;
};

}  // namespace quintara::game::testing
