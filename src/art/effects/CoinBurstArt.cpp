#include "art/effects/CoinBurstArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "art/effects/CoinArt.h"

namespace quintara::art {

runtime::Clip::Ptr CoinBurstArt::make() {
  auto clip = runtime::Clip::create();
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  struct Throw {
    runtime::Node::Ptr coin;
    double vx, vy;  // design units per frame
  };
  std::vector<Throw> throws;
  for (int i = 0; i < COINS; ++i) {
    // A fixed fan of directions and speeds: the burst looks the same every time.
    const double angle = std::numbers::pi * (0.1 + 0.8 * i / (COINS - 1));
    const double speed = 14 + 6 * ((i * 7) % 5);
    throws.push_back({CoinArt::make("coin" + std::to_string(i), 13 + (i % 3) * 3),
                      -std::cos(angle) * speed, -std::sin(angle) * speed});
  }
  constexpr double kGravity = 1.4;
  for (int f = 0; f < FRAMES; ++f) {
    runtime::Frame frame;
    const double fade = std::clamp((FRAMES - 1 - f) / 8.0, 0.0, 1.0);
    for (const Throw& t : throws) {
      runtime::ChildState state{t.coin};
      state.x = t.vx * f;
      state.y = t.vy * f + kGravity * f * f / 2;
      state.alpha = fade;
      frame.children.push_back(state);
    }
    clip->addFrame(std::move(frame));
  }
  return clip;
}

}  // namespace quintara::art
