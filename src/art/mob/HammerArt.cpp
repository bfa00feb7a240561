/*
 * Draws the mallet, its glow and the bang once each, then builds a 24-frame clip that only moves,
 * turns, scales and fades them. The phases follow one another: 1 flying frame, 6 of smash, 6 of
 * bang, 10 of flying away and 1 empty frame. Each phase starts from the pose the one before it
 * ended in, so a change to one end value has to be made in the next phase too.
 */
#include "art/mob/HammerArt.h"

#include <cmath>
#include <numbers>

#include "art/toolkit/Icons.h"
#include "art/toolkit/Palette.h"
#include "runtime/Graphics.h"
#include "runtime/Tween.h"

namespace quintara::art {

using runtime::ChildState;
using runtime::Frame;
using runtime::Gradient;
using runtime::Graphics;

namespace {

constexpr int kSmashFrames = 6;
constexpr int kBangFrames = 6;
constexpr int kAwayFrames = 10;

runtime::Node::Ptr glow() {
  auto node = runtime::Node::create("glow");
  Graphics& g = node->graphics();
  g.beginGradientFill(Gradient::radial(
      {0, 0}, 92,
      {{0, Palette::kGoldLight, 0.85}, {0.55, Palette::kGold, 0.45}, {1, Palette::kGold, 0}}));
  g.drawCircle(0, 0, 92);
  g.endFill();
  Icons::star(g, -58, -50, 12, 4, Palette::kWhite, 0.9, 4);
  Icons::star(g, 62, 38, 9, 3, Palette::kWhite, 0.9, 4);
  return node;
}

runtime::Node::Ptr bang() {
  auto node = runtime::Node::create("bang");
  Graphics& g = node->graphics();
  constexpr int kPoints = 12;
  g.beginFill(Palette::kWhite, 0.9);
  // 24 corners, 15 degrees apart, lie in turn at radius 80 and 42, which makes a star of 12
  // points. The first corner opens the path and closePath() joins the last one back to it.
  for (int i = 0; i < kPoints * 2; ++i) {
    const double a = std::numbers::pi * i / kPoints;
    const double r = i % 2 == 0 ? 80 : 42;
    if (i == 0) {
      g.moveTo(std::cos(a) * r, std::sin(a) * r);
    } else {
      g.lineTo(std::cos(a) * r, std::sin(a) * r);
    }
  }
  g.closePath();
  g.endFill();
  Icons::star(g, 0, 0, 40, 18, Palette::kGold, 1, 8);
  return node;
}

ChildState at(const runtime::Node::Ptr& node, double x, double y, double scale, double alpha,
              double rotation) {
  ChildState s;
  s.child = node;
  s.x = x;
  s.y = y;
  s.scaleX = s.scaleY = scale;
  s.alpha = alpha;
  s.rotation = rotation;
  return s;
}

}  // namespace

// Parts are painted from back to front: the handle starts at y = -30 and the head ends at -26, so
// the head hides the joint. The origin lies in the handle just below the head, and the clip's
// rotations turn about it.
runtime::Node::Ptr HammerArt::mallet() {
  const TierColours& c = Palette::tier(Tier::Commoner);
  auto node = runtime::Node::create("mallet");
  Graphics& g = node->graphics();
  // Handle.
  g.lineStyle(2, 0x3A2010);
  g.beginGradientFill(
      Gradient::linear({-10, 0}, {10, 0}, {{0, 0xC8874A}, {0.5, 0x9A5A2A}, {1, 0x5E3415}}));
  g.drawRoundRect(-10, -30, 20, 106, 8);
  g.endFill();
  // Grip.
  g.beginFill(c.accentDark);
  g.drawRoundRect(-12, 44, 24, 30, 6);
  g.endFill();
  g.lineStyle(2, c.accent);
  for (int i = 0; i < 3; ++i) {
    g.moveTo(-11, 50 + 9 * i);
    g.lineTo(11, 46 + 9 * i);
  }
  // Head, with bands at both faces.
  g.lineStyle(2.5, c.metalDark);
  g.beginGradientFill(
      Gradient::linear({0, -78}, {0, -26}, {{0, c.metalLight}, {0.5, c.metal}, {1, c.metalDark}}));
  g.drawRoundRect(-62, -78, 124, 52, 12);
  g.endFill();
  g.noLineStyle();
  // The bands are 14 wide and end flush with the head at x = -62 and 62, standing out 2 above and
  // below it.
  for (const double x : {-62.0, 48.0}) {
    g.beginGradientFill(
        Gradient::linear({0, -80}, {0, -24}, {{0, Palette::kGoldLight}, {1, Palette::kGoldDark}}));
    g.drawRoundRect(x, -80, 14, 56, 6);
    g.endFill();
  }
  g.beginFill(Palette::kWhite, 0.35);
  g.drawRoundRect(-44, -72, 88, 10, 5);
  g.endFill();
  return node;
}

runtime::Node::Ptr HammerArt::make(runtime::SymbolLibrary&) {
  auto clip = runtime::Clip::create();
  // The clip as a whole takes the mouse, not the separate parts.
  clip->setMouseChildren(false);
  clip->setButtonMode(true);
  const auto aura = glow();
  const auto head = mallet();
  const auto flash = bang();

  // Appends one frame and returns its number, which the stop script at the end needs.
  auto add = [&](std::string label, std::vector<ChildState> parts) {
    Frame frame;
    frame.label = std::move(label);
    frame.children = std::move(parts);
    return clip->addFrame(std::move(frame));
  };

  // Flying.
  add("", {at(aura, 0, 0, 1, 1, 0), at(head, 0, 0, 1, 1, -25)});
  // Smash: the mallet swings down.
  for (int i = 0; i < kSmashFrames; ++i) {
    // Counting from i + 1 makes the first frame move already and the last one reach k = 1. The
    // mallet turns from -25 to 70 degrees, slowly at first: k is 1/36 on the first frame.
    const double k = runtime::ease(runtime::Ease::QuadIn, (i + 1.0) / kSmashFrames);
    // The label lands on frame 2, right after the flying frame, and must agree with kRunFrame.
    add(i == 0 ? "run" : "",
        {at(aura, 0, 0, 1 + 0.2 * k, 1 - 0.5 * k, 0), at(head, 0, 10 * k, 1, 1, -25 + 95 * k)});
  }
  // Bang.
  for (int i = 0; i < kBangFrames; ++i) {
    // The mallet springs back from 70 to 60 degrees at k = 0.5 and is at 70 again at k = 1, ready
    // for the next phase.
    const double k = (i + 1.0) / kBangFrames;
    add("", {at(flash, 0, 40, 0.6 + 0.7 * k, 1 - 0.8 * k, 15 * i),
             at(head, 0, 10, 1, 1, 70 - 10 * std::sin(std::numbers::pi * k))});
  }
  // Away: spinning up and fading.
  for (int i = 0; i < kAwayFrames; ++i) {
    // Starts from the pose the bang left and ends at (20, -150), at scale 0.6, fully clear, after
    // another turn and a half.
    const double k = runtime::ease(runtime::Ease::QuadOut, (i + 1.0) / kAwayFrames);
    add("", {at(head, 20 * k, 10 - 160 * k, 1 - 0.4 * k, 1 - k, 70 + 540 * k)});
  }
  const int last = add("", {});
  // The script holds a plain pointer because the clip keeps the script: a Ptr captured there would
  // make the clip own itself and never be freed.
  runtime::Clip* const self = clip.get();
  clip->setFrameScript(last, [self] { self->stop(); });
  clip->gotoAndStop(1);
  return clip;
}

}  // namespace quintara::art
