#pragma once
// The sign-in screen's background at rest: a few soft glows ("zDriftingLight") drift slowly
// along closed paths over the background. They move five times a second, to whole screen pixels,
// so a frame between two steps has nothing to draw; each step redraws only the glows' areas.
// Moves only between start() and stop() (the sign-in layout on the stage).

#include <memory>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/Node.h"

namespace quintara::runtime {
class Timer;
}

namespace quintara::game {

class DriftingLights : public runtime::Node {
 public:
  static constexpr double STEP_MS = 200;
  static constexpr int LIGHTS = 5;

  DriftingLights();
  ~DriftingLights() override;
  std::string className() const override { return "DriftingLights"; }

  // Spreads the glows over a screen of that size (design units).
  void layOut(double width, double height);
  void start();
  void stop();
  bool running() const { return timer_ != nullptr; }
  // Where glow `i` is at `ms` of the loop's clock (in this node's units).
  runtime::Point placeAt(int i, std::int64_t ms) const;

 private:
  void step();
  runtime::Point onWholePixels(runtime::Point p) const;

  struct Path {
    double x = 0, y = 0;    // the centre of its loop
    double rx = 0, ry = 0;  // how far it strays
    double periodMs = 1, phase = 0;
  };
  std::vector<runtime::Node::Ptr> lights_;
  std::vector<Path> paths_;
  std::unique_ptr<runtime::Timer> timer_;
  runtime::Subscription tick_;
};

}  // namespace quintara::game
