/*
 * Builds the indicator by drawing the ring of dots once and adding clip frames that all refer to
 * that same node, each step at a further rotation.
 */
#include "art/toolkit/Spinner.h"

#include <cmath>
#include <numbers>

#include "runtime/Graphics.h"

namespace quintara::art {

runtime::Clip::Ptr Spinner::make(std::string name, double radius, std::uint32_t colour,
                                 int framesPerDot) {
  auto ring = runtime::Node::create("dots");
  runtime::Graphics& g = ring->graphics();
  const double dot = radius * 0.14;
  for (int i = 0; i < kDots; ++i) {
    const double angle = 2 * std::numbers::pi * i / kDots;
    // Opacity climbs from about 0.22 at the first dot to 1 at the last.
    g.beginFill(colour, 0.15 + 0.85 * (i + 1) / kDots);
    g.drawCircle(std::cos(angle) * (radius - dot), std::sin(angle) * (radius - dot), dot);
    g.endFill();
  }
  auto clip = runtime::Clip::create(std::move(name));
  clip->setMouseChildren(false);
  for (int step = 0; step < kDots; ++step) {
    // Repeating a step holds it on screen: 12 steps of 4 frames make 48 frames, and each step
    // turns 30 degrees, exactly one dot.
    for (int f = 0; f < framesPerDot; ++f) {
      runtime::Frame frame;
      runtime::ChildState state;
      state.child = ring;
      state.rotation = 360.0 * step / kDots;
      frame.children.push_back(state);
      clip->addFrame(std::move(frame));
    }
  }
  return clip;
}

}  // namespace quintara::art
