/*
 * Builds the clip for one reel cell out of a tier's colours. Back, icons, ring, flash and stars
 * are each drawn once, and the frames of the timeline hold those same nodes with their own alpha
 * and position, so one icon clip serves the still frame and the highlight alike. Children are
 * listed from back to front, with the light effects laid over the symbol.
 */
#include "art/machine/SymbolSetArt.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "art/machine/ShapeKit.h"
#include "art/machine/SymbolIcons.h"
#include "art/machine/TierLook.h"
#include "runtime/Graphics.h"

namespace quintara::art {
namespace {

using runtime::ChildState;
using runtime::Clip;
using runtime::Frame;
using runtime::Node;

constexpr double kWidth = 154;
constexpr double kHeight = 157;

Node::Ptr plain(std::string name) {
  auto node = Node::create(std::move(name));
  node->setMouseEnabled(false);
  return node;
}

// Two strokes on one path: a wide, half-clear one below and a narrow, solid one above give a
// bright line with a soft edge. There is no fill, so the symbol shows through. The wide stroke
// reaches 3.5 outwards from an inset of 5 and so stays inside the cell.
Node::Ptr glow(const TierLook& look) {
  auto node = plain("glow");
  auto& g = node->graphics();
  g.lineStyle(7, look.accent, 0.55);
  g.drawRoundRect(5, 5, kWidth - 10, kHeight - 10, 14);
  g.lineStyle(3, look.accentBright, 1);
  g.drawRoundRect(5, 5, kWidth - 10, kHeight - 10, 14);
  g.noLineStyle();
  return node;
}

Node::Ptr flash() {
  auto node = plain("flash");
  auto& g = node->graphics();
  g.beginGradientFill(runtime::Gradient::radial({kWidth / 2, kHeight / 2}, 90,
                                                {{0, 0xFFFFFF, 0.45}, {1, 0xFFFFFF, 0}}));
  g.drawRoundRect(6, 6, kWidth - 12, kHeight - 12, 12);
  g.endFill();
  return node;
}

// Drawn round its own origin, so make() can place it by x and y alone.
Node::Ptr sparkle(int index, const TierLook& look) {
  auto node = plain("sparkle" + std::to_string(index));
  auto& g = node->graphics();
  g.beginGradientFill(
      runtime::Gradient::radial({0, 0}, 14, {{0, 0xFFFFFF, 1}, {1, look.accentBright, 0.2}}));
  ShapeKit::star(g, 0, 0, 14, 3, 4);
  g.endFill();
  return node;
}

}  // namespace

Node::Ptr SymbolSetArt::cellBack(const TierLook& look) {
  auto node = plain("cellBack");
  auto& g = node->graphics();
  // A felt panel with a metal edge; neighbouring cells touch, so the reel reads as one strip.
  g.beginGradientFill(ShapeKit::vertical(0, kHeight, look.metalLight, look.metalDark));
  // The metal covers the whole cell; the felt drawn next leaves 3 units of it showing as the edge.
  g.drawRect(0, 0, kWidth, kHeight);
  g.endFill();
  g.beginGradientFill(runtime::Gradient::radial({kWidth / 2, kHeight * 0.42}, 100,
                                                {{0, look.feltTop, 1}, {1, look.feltBottom, 1}}));
  g.drawRoundRect(3, 3, kWidth - 6, kHeight - 6, 10);
  g.endFill();
  g.lineStyle(1, 0xFFFFFF, 0.25);
  g.moveTo(10, 5.5);
  g.lineTo(kWidth - 10, 5.5);
  g.noLineStyle();
  return node;
}

Clip::Ptr SymbolSetArt::icons(const TierLook& look) {
  auto clip = Clip::create("all_icon");
  clip->setMouseEnabled(false);
  // Frames are appended, so ids must run upwards without gaps to keep id n on frame n + 1.
  for (int id = 0; id < SymbolIcons::COUNT; ++id) {
    clip->addFrame(Frame{"", {ChildState{SymbolIcons::make(id, look)}}});
  }
  clip->gotoAndStop(1);
  return clip;
}

Clip::Ptr SymbolSetArt::make(const TierLook& look) {
  auto clip = Clip::create();
  auto back = cellBack(look);
  auto all = icons(look);
  auto ring = glow(look);
  auto light = flash();
  std::array<Node::Ptr, 4> stars;
  const std::array<runtime::Point, 4> starAt{{{22, 22}, {132, 30}, {126, 134}, {28, 128}}};
  for (int i = 0; i < 4; ++i) {
    stars[static_cast<std::size_t>(i)] = sparkle(i, look);
  }

  clip->addFrame(Frame{"", {ChildState{back}, ChildState{all}}});
  const int highlight = HIGHLIGHT_FRAMES - 1;
  for (int f = 0; f < highlight; ++f) {
    // With 24 frames in all, f runs from 0 to 22 and t = f / 22 reaches both 0 and 1.
    const double t = static_cast<double>(f) / (highlight - 1);  // 0..1 over the highlight
    Frame frame;
    frame.children.push_back(ChildState{back});
    frame.children.push_back(ChildState{all});
    ChildState flashState{light};
    // Fades three times as fast as the loop runs: 1 at f = 0, and held at 0 from f = 8 on, where 1
    // - 24/22 would be negative.
    flashState.alpha = std::max(0.0, 1.0 - 3.0 * t);
    frame.children.push_back(flashState);
    ChildState glowState{ring};
    // Half a sine wave: 0.35 at both ends and 1 in the middle, at f = 11.
    glowState.alpha = 0.35 + 0.65 * std::sin(std::numbers::pi * t);
    frame.children.push_back(glowState);
    for (int i = 0; i < 4; ++i) {
      // Each star twinkles in its own quarter of the loop.
      const double phase = t * 4 - i;
      // A twinkle lasts 1.6 quarters, so neighbours overlap: star 0 shows for f = 1 to 8 and star
      // 1 for f = 6 to 14. The sine below is 0 at both bounds, so a star fades in and out without
      // a jump.
      if (phase > 0 && phase < 1.6) {
        ChildState s{stars[static_cast<std::size_t>(i)]};
        s.x = starAt[static_cast<std::size_t>(i)].x;
        s.y = starAt[static_cast<std::size_t>(i)].y;
        s.alpha = std::sin(std::numbers::pi * phase / 1.6);
        frame.children.push_back(s);
      }
    }
    clip->addFrame(std::move(frame));
  }
  clip->gotoAndStop(1);
  return clip;
}

}  // namespace quintara::art
