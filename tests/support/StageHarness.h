#pragma once
// Test helpers for code on the runtime: a stage on a virtual clock that tests step by hand, and
// a node with a fixed drawn area (no pixels involved) to hit and measure.

#include <memory>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Loop.h"
#include "runtime/Node.h"
#include "runtime/Stage.h"

namespace quintara::testing {

// A node that "draws" a fixed rectangle in local coordinates.
class Box : public runtime::Node {
 public:
  explicit Box(runtime::Rect area) : area_(area) {}
  static std::shared_ptr<Box> make(std::string name, runtime::Rect area) {
    auto box = std::make_shared<Box>(area);
    box->setName(std::move(name));
    return box;
  }
  runtime::Rect contentBounds() const override { return area_; }
  bool hasContent() const override { return !area_.empty(); }

 private:
  runtime::Rect area_;
};

// A loop and stage on a virtual clock: nothing moves until advance().
struct StageHarness {
  explicit StageHarness(double frameRate = 60, runtime::ScreenInfo screen = {})
      : loop(clock, frameRate), stage(std::make_shared<runtime::Stage>(loop, std::move(screen))) {}

  void advanceMs(std::int64_t ms) { loop.advance(runtime::millis(ms)); }
  // Runs exactly one display frame (and the tasks due before it).
  void frame() { loop.advance(loop.nextFrameAt() - loop.now()); }
  void tap(runtime::Point p) {
    stage->pointerDown(p);
    stage->pointerUp(p);
  }

  runtime::VirtualClock clock;
  runtime::Loop loop;
  std::shared_ptr<runtime::Stage> stage;
};

}  // namespace quintara::testing
