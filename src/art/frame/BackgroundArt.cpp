#include "art/frame/BackgroundArt.h"

#include <cmath>

#include "art/toolkit/Icons.h"
#include "art/toolkit/Palette.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;

namespace {

constexpr double W = BackgroundArt::kWidth;
constexpr double H = BackgroundArt::kHeight;

// The light in the middle and the darker edges, over any pattern.
void vignette(runtime::Graphics& g, std::uint32_t glow) {
  g.beginGradientFill(Gradient::radial({W / 2, H * 0.42}, W * 0.62,
                                       {{0, glow, 0.28}, {0.55, glow, 0.06}, {1, 0x000000, 0.55}}));
  g.drawRect(0, 0, W, H);
  g.endFill();
}

runtime::Node::Ptr slotPattern() {
  auto node = runtime::Node::create("slotPattern");
  runtime::Graphics& g = node->graphics();
  g.beginGradientFill(
      Gradient::linear({0, 0}, {0, H}, {{0, Palette::kWine}, {1, Palette::kWineDark}}));
  g.drawRect(0, 0, W, H);
  g.endFill();
  // Argyle: lighter diamonds on every other place of the diamond lattice, and thin gold
  // diagonals through their corners.
  const double dw = 80;
  const double dh = 96;
  for (int row = 0; row * dh <= H + dh; ++row) {
    for (int col = 0; col * dw <= W + dw; ++col) {
      const double cx = col * dw;
      const double cy = row * dh;
      g.beginFill(Palette::kWineLight, 0.3);
      g.moveTo(cx, cy - dh / 2);
      g.lineTo(cx + dw / 2, cy);
      g.lineTo(cx, cy + dh / 2);
      g.lineTo(cx - dw / 2, cy);
      g.closePath();
      g.endFill();
    }
  }
  g.lineStyle(1, Palette::kGold, 0.16);
  const double run = H * dw / dh;
  for (double x = dw / 2 - std::ceil(run / dw) * dw; x < W + run; x += dw) {
    g.moveTo(x, 0);
    g.lineTo(x + run, H);
    g.moveTo(x, 0);
    g.lineTo(x - run, H);
  }
  g.noLineStyle();
  vignette(g, Palette::kGold);
  return node;
}

runtime::Node::Ptr quickActionPattern() {
  auto node = runtime::Node::create("quickActionPattern");
  runtime::Graphics& g = node->graphics();
  g.beginGradientFill(Gradient::linear({0, 0}, {0, H}, {{0, 0x1F6B45}, {1, 0x0B2A1B}}));
  g.drawRect(0, 0, W, H);
  g.endFill();
  for (double x = -H; x < W; x += 56) {
    g.beginFill(0x2E9E5B, 0.22);
    g.moveTo(x, H);
    g.lineTo(x + 28, H);
    g.lineTo(x + 28 + H, 0);
    g.lineTo(x + H, 0);
    g.closePath();
    g.endFill();
  }
  vignette(g, 0xB8F5C8);
  return node;
}

runtime::Node::Ptr pickGiftPattern() {
  auto node = runtime::Node::create("pickGiftPattern");
  runtime::Graphics& g = node->graphics();
  g.beginGradientFill(Gradient::linear({0, 0}, {0, H}, {{0, 0x4B1C7A}, {1, 0x1A0830}}));
  g.drawRect(0, 0, W, H);
  g.endFill();
  // Stars on a loose grid, each nudged by a fixed hash so the sky looks scattered.
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 12; ++col) {
      const int h = (row * 73 + col * 151) % 97;
      const double x = col * 82 + 30 + (h % 40);
      const double y = row * 84 + 26 + (h % 30);
      const double r = 4 + h % 7;
      Icons::star(g, x, y, r, r * 0.45, h % 3 == 0 ? Palette::kGoldLight : 0xD9B8FF,
                  0.25 + (h % 5) * 0.08);
    }
  }
  vignette(g, 0xE0C0FF);
  return node;
}

}  // namespace

runtime::Node::Ptr BackgroundArt::make(runtime::SymbolLibrary&) {
  auto root = runtime::Node::create();
  root->setMouseChildren(false);
  for (const runtime::Node::Ptr& pattern :
       {slotPattern(), quickActionPattern(), pickGiftPattern()}) {
    // The motifs run past the edges; the cut keeps each pattern exactly the design size, which
    // the view stretches to the screen.
    pattern->setClipRect(runtime::Rect{0, 0, W, H});
    root->addChild(pattern);
  }
  return root;
}

}  // namespace quintara::art
