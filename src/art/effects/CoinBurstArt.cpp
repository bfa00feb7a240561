#include "art/effects/CoinBurstArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "art/effects/CoinArt.h"

namespace quintara::art {

namespace {

constexpr double kSpread = 20;  // the outermost coins' start sideways
constexpr double kDrag = 0.95;  // what is left of the sideways speed after a frame
constexpr double kGravity = 1.2;

}  // namespace

runtime::Clip::Ptr CoinBurstArt::make() {
  auto clip = runtime::Clip::create();
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  struct Throw {
    runtime::Node::Ptr coin;
    double vx, vy;  // design units per frame, at the start
  };
  std::vector<Throw> throws;
  for (int i = 0; i < COINS; ++i) {
    // A fixed fan from left to right and a fixed mix of heights: the burst looks the same every
    // time.
    const double across = -1 + 2.0 * i / (COINS - 1);
    const double rise = 20 + 1.75 * ((i * 7) % 5);
    throws.push_back(
        {CoinArt::make("coin" + std::to_string(i), 13 + (i % 3) * 3), kSpread * across, -rise});
  }
  for (int f = 0; f < FRAMES; ++f) {
    runtime::Frame frame;
    const double fade = std::clamp((FRAMES - 1 - f) / 8.0, 0.0, 1.0);
    // The air slows the coins sideways, so that they spread fast and then hang inside the
    // machine's frame while they fall and fade.
    const double across = (1 - std::pow(kDrag, f)) / (1 - kDrag);
    for (const Throw& t : throws) {
      runtime::ChildState state{t.coin};
      state.x = t.vx * across;
      state.y = t.vy * f + kGravity * f * f / 2;
      state.alpha = fade;
      frame.children.push_back(state);
    }
    clip->addFrame(std::move(frame));
  }
  return clip;
}

}  // namespace quintara::art
