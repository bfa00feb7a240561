/*
 * Draws the seven reel symbols as vector icons, one node for each. make turns an id into a call of
 * one builder, which gets a named node from drawn and paints into its Graphics from back to front.
 * Coordinates are offsets from (kCx, kCy), so an icon can be read as a drawing around the cell's
 * middle. A line style stays in force until it is changed or cleared, so moving a shape can change
 * its outline as well as what it covers. Coin, ingots and crown ignore the tier's look; the other
 * four take colours from it.
 */
#include "art/machine/SymbolIcons.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "art/machine/ShapeKit.h"
#include "art/machine/TierLook.h"
#include "art/toolkit/Label.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {
namespace {

using runtime::Gradient;
using runtime::GradientStop;
using runtime::Node;

// The middle of a 154 x 157 reel cell: 154 / 2 and 157 / 2.
constexpr double kCx = 77;
constexpr double kCy = 78.5;

// The id becomes part of the node's name, so each builder has to pass the number that make maps to
// it.
Node::Ptr drawn(int id) {
  auto node = Node::create("symbol" + std::to_string(id));
  node->setMouseEnabled(false);
  return node;
}

runtime::TextField::Ptr label(std::string name, std::string_view text, double size,
                              std::uint32_t colour, const runtime::Rect& box) {
  LabelStyle style;
  style.size = size;
  style.colour = colour;
  return Label::make(std::move(name), text, style, box);
}

}  // namespace

Node::Ptr SymbolIcons::make(int id, const TierLook& look) {
  switch (id) {
    case 0:
      return wild(look);
    case 1:
      return coin(look);
    case 2:
      return ingots(look);
    case 3:
      return crown(look);
    case 4:
      return scatter(look);
    case 5:
      return gift(look);
    case 6:
      return mob(look);
    default:
      // An id outside 0 to 6 stops the building here, so a caller never gets an empty node for it.
      throw std::out_of_range("no reel symbol " + std::to_string(id));
  }
}

Node::Ptr SymbolIcons::wild(const TierLook& look) {
  auto node = drawn(0);
  auto& g = node->graphics();
  // A medallion in the tier's accent with a metal rim, a star, and a WILD ribbon across.
  g.lineStyle(6, look.metal);
  // The medallion sits 8 units above the cell's middle to leave room for the ribbon, which crosses
  // its lower part.
  g.beginGradientFill(ShapeKit::lit(kCx, kCy - 8, 50, look.accentBright, look.accent, 0x101018));
  g.drawCircle(kCx, kCy - 8, 48);
  g.endFill();
  g.noLineStyle();
  g.lineStyle(2, look.metalLight, 0.8);
  g.drawCircle(kCx, kCy - 8, 41);
  g.noLineStyle();
  g.beginGradientFill(ShapeKit::lit(kCx, kCy - 12, 34, 0xFFFFFF, 0xFFE36B, 0xC7901B));
  // Drawn after noLineStyle, so the star has no outline. Its top tip is at kCy - 45, just inside
  // the thin ring, whose top is at kCy - 49.
  ShapeKit::star(g, kCx, kCy - 12, 33, 14, 5);
  g.endFill();
  g.lineStyle(2, 0x6B1010);
  g.beginGradientFill(ShapeKit::vertical(kCy + 22, kCy + 52, 0xE8473B, 0x8E1A12));
  g.moveTo(kCx - 62, kCy + 24);
  g.lineTo(kCx + 62, kCy + 24);
  // The middle point of each end lies 8 units further in than its corners, 54 against 62, which
  // cuts the ribbon's notched tails.
  g.lineTo(kCx + 54, kCy + 38);
  g.lineTo(kCx + 62, kCy + 52);
  g.lineTo(kCx - 62, kCy + 52);
  g.lineTo(kCx - 54, kCy + 38);
  g.closePath();
  g.endFill();
  node->addChild(label("wildLabel", "WILD", 21, 0xFFFFFF, {kCx - 55, kCy + 24, 110, 28}));
  return node;
}

Node::Ptr SymbolIcons::coin(const TierLook&) {
  auto node = drawn(1);
  auto& g = node->graphics();
  // A bronze coin: rim, raised inner face, a star struck into it and a ring of dots.
  g.lineStyle(4, 0x5A2E0E);
  g.beginGradientFill(ShapeKit::lit(kCx, kCy, 52, 0xFFD2A1, 0xC7773A, 0x6E3512));
  g.drawCircle(kCx, kCy, 50);
  g.endFill();
  g.lineStyle(3, 0x8A4A1C);
  g.beginGradientFill(ShapeKit::lit(kCx, kCy, 40, 0xF6B987, 0xB5652C, 0x7C3E16));
  g.drawCircle(kCx, kCy, 38);
  g.endFill();
  g.noLineStyle();
  g.beginFill(0xFFE0BF, 0.9);
  for (int i = 0; i < 16; ++i) {
    // Sixteen dots pi / 8, or 22.5 degrees, apart. Radius 44 is halfway between the inner face at
    // 38 and the rim at 50, so the dots touch neither outline.
    const double a = i * 3.14159265358979 / 8;
    g.drawCircle(kCx + 44 * std::cos(a), kCy + 44 * std::sin(a), 1.8);
  }
  g.endFill();
  g.lineStyle(2, 0x6E3512);
  g.beginGradientFill(ShapeKit::lit(kCx, kCy, 26, 0xFFE4C4, 0xD9894A, 0x8A4A1C));
  // Moved down 2 units to look centred: with one tip up, the star reaches 25 above its centre but
  // only 25 * cos 36, about 20, below it.
  ShapeKit::star(g, kCx, kCy + 2, 25, 11, 5);
  g.endFill();
  return node;
}

Node::Ptr SymbolIcons::ingots(const TierLook&) {
  auto node = drawn(2);
  auto& g = node->graphics();
  // Three silver ingots stacked two and one; each a top face over a front face.
  const auto ingot = [&g](double x, double y) {
    g.lineStyle(2, 0x4B5058);
    g.beginGradientFill(ShapeKit::vertical(y, y + 14, 0xFFFFFF, 0xC9CED6));
    g.moveTo(x + 8, y);
    g.lineTo(x + 54, y);
    g.lineTo(x + 62, y + 14);
    g.lineTo(x, y + 14);
    g.closePath();
    g.endFill();
    g.beginGradientFill(ShapeKit::vertical(y + 14, y + 38, 0xDDE1E7, 0x7D838D));
    g.drawRect(x, y + 14, 62, 24);
    g.endFill();
    g.noLineStyle();
    g.beginFill(0xFFFFFF, 0.55);
    g.drawRect(x + 4, y + 17, 54, 3);
    g.endFill();
  };
  // The upper ingot ends at kCy - 46 + 38 = kCy - 8, exactly where the lower two begin. Those span
  // -66 to -4 and 4 to 66 around kCx, so the upper one rests across the gap.
  ingot(kCx - 31, kCy - 46);
  ingot(kCx - 66, kCy - 8);
  ingot(kCx + 4, kCy - 8);
  g.lineStyle(2, 0x4B5058);
  g.beginFill(0xEEF1F5, 0.9);
  ShapeKit::star(g, kCx + 44, kCy - 40, 12, 4, 4);
  g.endFill();
  return node;
}

Node::Ptr SymbolIcons::crown(const TierLook&) {
  auto node = drawn(3);
  auto& g = node->graphics();
  // The crown's body ends on this line and the band starts on it; the band is painted second and
  // covers the seam.
  const double base = kCy + 30;
  g.lineStyle(3, 0x7A5A0A);
  g.beginGradientFill(ShapeKit::vertical(kCy - 44, base, 0xFFF2A8, 0xC8951A));
  g.moveTo(kCx - 56, base);
  g.lineTo(kCx - 62, kCy - 30);
  g.lineTo(kCx - 30, kCy - 4);
  g.lineTo(kCx, kCy - 44);
  g.lineTo(kCx + 30, kCy - 4);
  g.lineTo(kCx + 62, kCy - 30);
  g.lineTo(kCx + 56, base);
  g.closePath();
  g.endFill();
  g.beginGradientFill(ShapeKit::vertical(base, base + 20, 0xFFE066, 0x9A6F0E));
  g.drawRoundRect(kCx - 60, base, 120, 20, 6);
  g.endFill();
  // Pearls on the tips and gems on the band.
  g.lineStyle(1.5, 0x7A5A0A);
  g.beginGradientFill(ShapeKit::lit(kCx, kCy - 48, 8, 0xFFFFFF, 0xF4F0E6, 0xB9B2A0));
  // Each pearl is centred 4 units above its tip, at kCy - 48 over -44 and kCy - 34 over -30, so it
  // hides the sharp point.
  g.drawCircle(kCx, kCy - 48, 7);
  g.drawCircle(kCx - 63, kCy - 34, 6);
  g.drawCircle(kCx + 63, kCy - 34, 6);
  g.endFill();
  g.beginGradientFill(ShapeKit::lit(kCx, base + 10, 8, 0xFF9C9C, 0xD0142C, 0x5E0612));
  // The ellipse is given by its left, top, width and height: from base + 3 and 14 high, its middle
  // is base + 10, the middle of the 20-high band and the centre of its gradient.
  g.drawEllipse(kCx - 8, base + 3, 16, 14);
  g.endFill();
  g.beginGradientFill(ShapeKit::lit(kCx - 36, base + 10, 7, 0x9CE0FF, 0x1466D0, 0x062A5E));
  g.drawEllipse(kCx - 42, base + 4, 12, 12);
  g.drawEllipse(kCx + 30, base + 4, 12, 12);
  g.endFill();
  return node;
}

Node::Ptr SymbolIcons::scatter(const TierLook& look) {
  auto node = drawn(4);
  auto& g = node->graphics();
  // A radiant star behind a FREE plate: the free-spin symbol counts anywhere on the reels.
  g.noLineStyle();
  // The gradient fades to nothing at radius 66, the radius of the circle it fills, so the glow has
  // no visible edge. That is also why the line style is cleared first.
  g.beginGradientFill(
      Gradient::radial({kCx, kCy - 6}, 66, {{0, look.accentBright, 0.9}, {1, look.accent, 0}}));
  g.drawCircle(kCx, kCy - 6, 66);
  g.endFill();
  g.lineStyle(3, 0xA0520A);
  g.beginGradientFill(ShapeKit::lit(kCx, kCy - 8, 52, 0xFFFFE0, 0xFFC928, 0xE07A0C));
  // Eight tips are 45 degrees apart, and a turn of half that puts a notch at the top instead of a
  // tip. The star then reaches about 50 units above its centre, not 54.
  ShapeKit::star(g, kCx, kCy - 8, 54, 24, 8, 22.5);
  g.endFill();
  g.lineStyle(2, look.metalDark);
  g.beginGradientFill(ShapeKit::vertical(kCy + 24, kCy + 54, look.metalLight, look.metal));
  g.drawRoundRect(kCx - 48, kCy + 24, 96, 30, 10);
  g.endFill();
  node->addChild(label("freeLabel", "FREE", 20, 0x3A1A00, {kCx - 48, kCy + 24, 96, 30}));
  return node;
}

Node::Ptr SymbolIcons::gift(const TierLook& look) {
  auto node = drawn(5);
  auto& g = node->graphics();
  const double top = kCy - 18;
  // Bow loops, box body, lid, ribbons in the tier's metal.
  g.lineStyle(2.5, look.metalDark);
  g.beginGradientFill(ShapeKit::vertical(kCy - 52, top, look.metalLight, look.metal));
  // The loops go first so that the knot, painted last, covers the place where they meet.
  g.drawEllipse(kCx - 40, kCy - 52, 38, 30);
  g.drawEllipse(kCx + 2, kCy - 52, 38, 30);
  g.endFill();
  g.lineStyle(2.5, 0x5E0A1E);
  g.beginGradientFill(ShapeKit::vertical(top + 16, kCy + 56, 0xF25C7A, 0x9B1233));
  g.drawRect(kCx - 48, top + 16, 96, 58);
  g.endFill();
  g.beginGradientFill(ShapeKit::vertical(top, top + 18, 0xFF8FA6, 0xC21D45));
  // The lid reaches 2 units below the top of the box, 18 against 16, and hides its upper edge; at
  // 112 wide it overhangs the 96-wide box by 8 on each side.
  g.drawRoundRect(kCx - 56, top, 112, 18, 4);
  g.endFill();
  g.lineStyle(1.5, look.metalDark);
  g.beginGradientFill(runtime::Gradient::linear(
      {kCx - 10, 0}, {kCx + 10, 0},
      {{0, look.metal, 1}, {0.5, look.metalLight, 1}, {1, look.metal, 1}}));
  // 74 is 16 + 58, the distance from the top of the lid to the bottom of the box, so one strip
  // crosses both.
  g.drawRect(kCx - 10, top, 20, 74);
  g.endFill();
  g.beginGradientFill(ShapeKit::lit(kCx, top - 2, 10, look.metalLight, look.metal, look.metalDark));
  g.drawCircle(kCx, top - 2, 9);
  g.endFill();
  return node;
}

Node::Ptr SymbolIcons::mob(const TierLook& look) {
  auto node = drawn(6);
  auto& g = node->graphics();
  // A grumpy mob: pointed ears, a round head, a helmet in the tier's metal, teeth.
  g.lineStyle(3, 0x1E4A12);
  g.beginGradientFill(ShapeKit::lit(kCx, kCy, 30, 0xB6F27C, 0x5DAF35, 0x2A6318));
  // Both ears are closed paths within one fill. They come before the head, which then covers the
  // place where they join it.
  g.moveTo(kCx - 40, kCy - 4);
  g.lineTo(kCx - 66, kCy - 22);
  g.lineTo(kCx - 46, kCy + 14);
  g.closePath();
  g.moveTo(kCx + 40, kCy - 4);
  g.lineTo(kCx + 66, kCy - 22);
  g.lineTo(kCx + 46, kCy + 14);
  g.closePath();
  g.endFill();
  g.beginGradientFill(ShapeKit::lit(kCx, kCy + 6, 48, 0xC6FA8E, 0x6CC040, 0x2F6E1A));
  g.drawEllipse(kCx - 46, kCy - 36, 92, 90);
  g.endFill();
  g.lineStyle(2.5, look.metalDark);
  g.beginGradientFill(ShapeKit::vertical(kCy - 56, kCy - 20, look.metalLight, look.metal));
  g.moveTo(kCx - 48, kCy - 20);
  // The control points at kCy - 62 are not reached: the curve peaks at three quarters of the way,
  // 20 + 0.75 * 42 = 51.5 above kCy. The knob, centred at kCy - 58 with radius 7, ends at kCy - 51
  // and so sits on the dome.
  g.cubicCurveTo(kCx - 46, kCy - 62, kCx + 46, kCy - 62, kCx + 48, kCy - 20);
  g.closePath();
  g.endFill();
  g.beginGradientFill(ShapeKit::lit(kCx, kCy - 60, 8, look.accentBright, look.accent, 0x202020));
  g.drawCircle(kCx, kCy - 58, 7);
  g.endFill();
  // Eyes with angry brows.
  g.lineStyle(2, 0x1E2A12);
  g.beginFill(0xFFFFF0);
  g.drawEllipse(kCx - 30, kCy - 12, 24, 20);
  g.drawEllipse(kCx + 6, kCy - 12, 24, 20);
  g.endFill();
  g.noLineStyle();
  g.beginFill(0x1A1A1A);
  // The eyes are centred 18 units from the middle and the pupils 16, which turns the gaze slightly
  // inwards.
  g.drawCircle(kCx - 16, kCy - 1, 5.5);
  g.drawCircle(kCx + 16, kCy - 1, 5.5);
  g.endFill();
  g.lineStyle(5, 0x1E3A10);
  // Open strokes with no fill. The inner ends are 8 units lower than the outer ones, and that
  // slant makes the frown.
  g.moveTo(kCx - 34, kCy - 20);
  g.lineTo(kCx - 8, kCy - 12);
  g.moveTo(kCx + 34, kCy - 20);
  g.lineTo(kCx + 8, kCy - 12);
  g.noLineStyle();
  // A wide mouth with two teeth.
  g.lineStyle(2, 0x1E2A12);
  g.beginFill(0x5A1010);
  g.moveTo(kCx - 26, kCy + 22);
  // The curve goes only halfway to its control point, so the mouth is deepest at kCy + 34; closing
  // the path draws the straight upper lip.
  g.curveTo(kCx, kCy + 46, kCx + 26, kCy + 22);
  g.closePath();
  g.endFill();
  g.beginFill(0xFFFFF0);
  // Each tooth starts inside the mouth, and its tip at kCy + 35 pokes out below the lip, which is
  // at about kCy + 32 there.
  g.moveTo(kCx - 16, kCy + 25);
  g.lineTo(kCx - 10, kCy + 35);
  g.lineTo(kCx - 5, kCy + 27);
  g.closePath();
  g.moveTo(kCx + 16, kCy + 25);
  g.lineTo(kCx + 10, kCy + 35);
  g.lineTo(kCx + 5, kCy + 27);
  g.closePath();
  g.endFill();
  return node;
}

}  // namespace quintara::art
