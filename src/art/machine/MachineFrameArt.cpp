/*
 * Paints one tier's machine frame into the Graphics of a single node. make works from back to
 * front: the body panel, the dark window, a glow per reel, the metal bars, and then the two
 * pillars with their jewels. The helpers only append to the Graphics they are given, so a change
 * in the order of calls changes what covers what. Positions come from MachineGeometry and colours
 * mostly from the tier's TierLook.
 */
#include "art/machine/MachineFrameArt.h"

#include "art/machine/MachineGeometry.h"
#include "art/machine/ShapeKit.h"
#include "art/machine/TierLook.h"
#include "art/toolkit/Palette.h"
#include "art/toolkit/Panel.h"
#include "runtime/Graphics.h"

namespace quintara::art {

namespace {

using runtime::Gradient;
using runtime::Graphics;
using G = MachineGeometry;

constexpr double kWindowMargin = 8;  // metal between a pillar and the first or last reel

// Royal breaks out to the last return, so every path yields a name. With no default case,
// compilers can warn when a Tier is not handled here.
const char* frameName(Tier tier) {
  switch (tier) {
    case Tier::Commoner:
      return "commonerFrame";
    case Tier::Noble:
      return "nobleFrame";
    case Tier::Royal:
      break;
  }
  return "royalFrame";
}

// A vertical metal bar lit along its middle.
void bar(Graphics& g, double x, double width, const TierLook& look) {
  g.beginGradientFill(Gradient::linear(
      {x, 0}, {x + width, 0},
      {{0, look.metalDark}, {0.45, look.metalLight}, {0.6, look.metal}, {1, look.metalDark}}));
  g.drawRect(x, 0, width, G::kFrameHeight);
  g.endFill();
}

void jewel(Graphics& g, double cx, double cy, double r, const TierLook& look) {
  g.beginFill(look.metalDark);
  // The dark disc is 3 units larger than the stone painted over it, and what stays visible is the
  // setting around it.
  g.drawCircle(cx, cy, r + 3);
  g.endFill();
  g.beginGradientFill(ShapeKit::lit(cx, cy, r, look.accentBright, look.accent, look.feltBottom));
  g.drawCircle(cx, cy, r);
  g.endFill();
}

void pillar(Graphics& g, double x, double width, const TierLook& look) {
  const double cx = x + width / 2;
  const double top = 34;
  // The groove runs from y 34 to 439, which leaves room for a star of radius 10 above and below
  // it, centred 18 units from the frame's edges.
  const double height = G::kFrameHeight - 2 * top;
  // The engraved groove down the pillar.
  g.beginGradientFill(Gradient::linear(
      {cx - 14, 0}, {cx + 14, 0},
      {{0, look.metalDark}, {0.5, Palette::darker(look.metalDark, 0.35)}, {1, look.metalDark}}));
  g.drawRoundRect(cx - 14, top, 28, height, 12);
  g.endFill();
  // The same rounded rectangle again, this time with no fill open, so only its light edge is added
  // over the groove.
  g.lineStyle(1.5, look.metalLight, 0.7);
  g.drawRoundRect(cx - 14, top, 28, height, 12);
  g.noLineStyle();
  for (int row = 0; row < G::kRows; ++row) {
    // Taking the height from cellCentreY keeps the jewels level with the rows, at y 79.5, 236.5
    // and 393.5. With its setting a jewel is 24 wide and fits the 28-wide groove.
    jewel(g, cx, G::cellCentreY(row), 9, look);
  }
  g.beginFill(look.metalLight);
  ShapeKit::star(g, cx, 18, 10, 4, 4);
  ShapeKit::star(g, cx, G::kFrameHeight - 18, 10, 4, 4);
  g.endFill();
}

}  // namespace

runtime::Node::Ptr MachineFrameArt::make(Tier tier) {
  const TierLook look = TierLook::of(tier);
  auto node = runtime::Node::create(frameName(tier));
  node->setMouseEnabled(false);
  auto& g = node->graphics();

  const PanelStyle body{
      look.metalLight, look.metalDark, Palette::lighter(look.metal, 0.2), 3, 20, 0.3, 1};
  Panel::draw(g, {0, 0, G::kFrameWidth, G::kFrameHeight}, body);

  // The reel window: the tier's felt deep in shadow, lit behind each reel.
  const double windowLeft = G::kReelLeft - kWindowMargin;
  // The last reel starts at 72 + 4 * 165 = 732, so the window ends at 732 + 154 + 8 = 894. That
  // leaves 64 units for the right pillar, as much as windowLeft, 72 - 8, gives the left one.
  const double windowRight = G::reelX(G::kReels - 1) + G::kCellWidth + kWindowMargin;
  g.beginGradientFill(Gradient::linear({0, 0}, {0, G::kFrameHeight},
                                       {{0, Palette::darker(look.feltBottom, 0.55)},
                                        {0.5, look.feltBottom},
                                        {1, Palette::darker(look.feltBottom, 0.55)}}));
  g.drawRect(windowLeft, 0, windowRight - windowLeft, G::kFrameHeight);
  g.endFill();
  for (int reel = 0; reel < G::kReels; ++reel) {
    // The radius, 473 * 0.6 = 283.8, is larger than half the reel's height, 235.5, so the
    // rectangle cuts the glow off before it has faded: about 0.1 of alpha is left at the middle of
    // the top edge.
    g.beginGradientFill(Gradient::radial({G::cellCentreX(reel), G::kFrameHeight / 2},
                                         G::kFrameHeight * 0.6,
                                         {{0, look.feltTop, 0.6}, {1, look.feltBottom, 0}}));
    g.drawRect(G::reelX(reel), G::kReelTop, G::kCellWidth, G::kCellHeight * G::kRows);
    g.endFill();
  }
  // Bars at both window edges and between the reels.
  bar(g, windowLeft, kWindowMargin, look);
  // Stops one reel early because a bar fills the gap after a reel: four bars of 165 - 154 = 11
  // units, the first from x 226 to 237, where the second reel begins.
  for (int reel = 0; reel + 1 < G::kReels; ++reel) {
    bar(g, G::reelX(reel) + G::kCellWidth, G::kReelPitch - G::kCellWidth, look);
  }
  bar(g, windowRight - kWindowMargin, kWindowMargin, look);

  pillar(g, 0, windowLeft, look);
  pillar(g, windowRight, G::kFrameWidth - windowRight, look);
  return node;
}

}  // namespace quintara::art
