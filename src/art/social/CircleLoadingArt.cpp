/*
 * Draws a still disc and a comet-like arc once each, then builds a clip that shows the same two
 * nodes in every frame with a different rotation for the arc. Both are drawn around the origin,
 * which is what lets a plain rotation turn the arc in place. Sizes are fractions of kRadius, so
 * the circle scales from that one constant.
 */
#include "art/social/CircleLoadingArt.h"

#include <cmath>
#include <numbers>

#include "art/toolkit/Palette.h"
#include "runtime/Graphics.h"

namespace quintara::art {

namespace {

using runtime::Gradient;

// A piece of a ring between two angles (radians, clockwise from the right), as one polygon.
void ringPiece(runtime::Graphics& g, double inner, double outer, double from, double to) {
  constexpr int kSteps = 6;
  // Seven points along the outer edge, then seven back along the inner one; walking back in
  // reverse keeps the outline from crossing itself.
  for (int i = 0; i <= kSteps; ++i) {
    const double a = from + (to - from) * i / kSteps;
    const double x = std::cos(a) * outer;
    const double y = std::sin(a) * outer;
    if (i == 0) {
      g.moveTo(x, y);
    } else {
      g.lineTo(x, y);
    }
  }
  for (int i = kSteps; i >= 0; --i) {
    const double a = from + (to - from) * i / kSteps;
    g.lineTo(std::cos(a) * inner, std::sin(a) * inner);
  }
  g.closePath();
}

runtime::Node::Ptr disc() {
  const double r = CircleLoadingArt::kRadius;
  auto node = runtime::Node::create("disc");
  runtime::Graphics& g = node->graphics();
  g.beginGradientFill(Gradient::radial({0, -r * 0.3}, r * 1.3,
                                       {{0, Palette::kWine, 0.92}, {1, Palette::kInk, 0.92}}));
  g.drawCircle(0, 0, r);
  g.endFill();
  g.lineStyle(1.5, Palette::kGoldDark, 0.9);
  g.drawCircle(0, 0, r - 1);
  g.noLineStyle();
  // The track the arc runs along.
  g.beginFill(Palette::kGoldDark, 0.35);
  g.drawCircle(0, 0, r * 0.72);
  g.drawCircle(0, 0, r * 0.52);
  g.endFill();
  return node;
}

runtime::Node::Ptr arc() {
  const double r = CircleLoadingArt::kRadius;
  auto node = runtime::Node::create("arc");
  runtime::Graphics& g = node->graphics();
  // A 270 degree arc whose tail fades out, bright at its head.
  constexpr int kPieces = 18;
  const double span = 1.5 * std::numbers::pi;
  for (int i = 0; i < kPieces; ++i) {
    // Opacity grows with the square of t, so the tail stays faint for long: about 0.10 in the
    // first piece, 0.325 halfway (t = 0.5) and 1 in the last.
    const double t = (i + 1.0) / kPieces;
    const double from = -span + span * i / kPieces;
    // Each piece covers 15 degrees; the extra 0.01 radian laps it over the next one so that no
    // seam shows.
    const double to = -span + span * (i + 1) / kPieces + 0.01;
    g.beginFill(Palette::mix(Palette::kGoldDark, Palette::kGoldLight, t), 0.1 + 0.9 * t * t);
    ringPiece(g, r * 0.5, r * 0.74, from, to);
    g.endFill();
  }
  g.beginFill(Palette::kCream);
  // The head sits at angle 0, midway between the radii 0.5 and 0.74, and is slightly wider than
  // the band, so it hides the arc's blunt end.
  g.drawCircle(r * 0.62, 0, r * 0.13);
  g.endFill();
  return node;
}

}  // namespace

runtime::Node::Ptr CircleLoadingArt::make(runtime::SymbolLibrary&) {
  auto clip = runtime::Clip::create();
  clip->setMouseChildren(false);
  const runtime::Node::Ptr back = disc();
  const runtime::Node::Ptr turning = arc();
  for (int f = 0; f < kFrames; ++f) {
    runtime::Frame frame;
    runtime::ChildState backState;
    backState.child = back;
    frame.children.push_back(backState);
    runtime::ChildState arcState;
    arcState.child = turning;
    // 15 degrees a frame, from 0 to 345. The full 360 is left out because it would repeat frame 0
    // and make the loop stutter.
    arcState.rotation = 360.0 * f / kFrames;
    frame.children.push_back(arcState);
    clip->addFrame(std::move(frame));
  }
  return clip;
}

}  // namespace quintara::art
