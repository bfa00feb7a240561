#include "game/view/idle/DriftingLights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/effects/IdleArt.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"
#include "runtime/Timer.h"

namespace quintara::game {

namespace {

// Each glow's share of the screen and its own slow rhythm: unequal periods, so the glows never
// move in step.
struct Seed {
  double fx, fy, periodMs, phase;
};
constexpr Seed kSeeds[DriftingLights::LIGHTS] = {{0.0, 0.25, 23000, 0.0},
                                                 {0.27, 0.95, 29000, 1.7},
                                                 {0.5, 0.05, 31000, 3.1},
                                                 {0.73, 0.8, 26000, 4.4},
                                                 {1.0, 0.35, 37000, 5.5}};

}  // namespace

DriftingLights::DriftingLights() {
  setName("driftingLights");
  setMouseEnabled(false);
  setMouseChildren(false);
  runtime::SymbolLibrary& symbols = runtime::Runtime::current().symbols();
  for (int i = 0; i < LIGHTS; ++i) {
    lights_.push_back(addChild(symbols.create("zDriftingLight")));
  }
  paths_.resize(LIGHTS);
}

DriftingLights::~DriftingLights() {
  tick_.reset();
  timer_.reset();
}

void DriftingLights::layOut(double width, double height) {
  const double rx = 0.05 * width;
  const double ry = 0.08 * height;
  // Whole glows stay on the screen, wherever their paths take them.
  const double marginX = art::IdleArt::kLightRadius + rx;
  const double marginY = art::IdleArt::kLightRadius + ry / 2;
  for (int i = 0; i < LIGHTS; ++i) {
    const Seed& seed = kSeeds[i];
    paths_[i] = {marginX + seed.fx * std::max(0.0, width - 2 * marginX),
                 marginY + seed.fy * std::max(0.0, height - 2 * marginY),
                 rx,
                 ry,
                 seed.periodMs,
                 seed.phase};
  }
  step();
}

runtime::Point DriftingLights::onWholePixels(runtime::Point p) const {
  const runtime::Point device = localToGlobal(p);
  return globalToLocal({std::round(device.x), std::round(device.y)});
}

runtime::Point DriftingLights::placeAt(int i, std::int64_t ms) const {
  const Path& path = paths_.at(static_cast<std::size_t>(i));
  const double turn = 2 * std::numbers::pi * static_cast<double>(ms) / path.periodMs + path.phase;
  // A figure of eight, slow enough to read as a drift rather than a motion.
  return {path.x + path.rx * std::sin(turn), path.y + path.ry * std::sin(2 * turn) / 2};
}

void DriftingLights::start() {
  if (running()) {
    return;
  }
  // Made on every start: the screen can outlive the loop it was made on, a timer must not.
  timer_ = std::make_unique<runtime::Timer>(runtime::Runtime::current().loop(), STEP_MS);
  tick_ = timer_->subscribe(runtime::TimerEvent::TIMER, [this](runtime::Event&) { step(); });
  timer_->start();
  step();
}

void DriftingLights::stop() {
  tick_.reset();
  timer_.reset();
}

void DriftingLights::step() {
  const std::int64_t now = runtime::Runtime::current().loop().nowMs();
  for (int i = 0; i < LIGHTS; ++i) {
    // On whole screen pixels a glow is copied rather than resampled, and a step too small to
    // reach the next pixel leaves it where it is, so nothing is redrawn for it.
    const runtime::Point p = onWholePixels(placeAt(i, now));
    if (lights_[i]->x() != p.x || lights_[i]->y() != p.y) {
      lights_[i]->setPosition(p.x, p.y);
    }
  }
}

}  // namespace quintara::game
