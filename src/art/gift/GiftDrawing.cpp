/*
 * Draws the gift game's shapes into a Graphics supplied by the caller and builds its text labels
 * as nodes. Each shape is a stack of fills painted back to front, so the order of the blocks is
 * what hides seams and makes shadows. The Graphics keeps its line style between calls: the panel
 * and the glow clear it first, while the other shapes expect none to be active. Shape sizes derive
 * mostly from the box, radius or length passed in, with a few small fixed offsets.
 */
#include "art/gift/GiftDrawing.h"

#include <cmath>
#include <numbers>

namespace quintara::art {

namespace {

using runtime::Gradient;
using runtime::GradientStop;
using runtime::Rect;

// Blends two RGB colours one channel at a time, with t = 0 giving a and t = 1 giving b. For
// example, a channel of 200 mixed with 0 at 0.3 becomes 140. Keep t within 0 to 1, since nothing
// is clamped and a channel outside 0 to 255 would spill into its neighbours' bits.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double ca = (a >> shift) & 0xFF;
    const double cb = (b >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// Only opens the fill: the caller must draw the figure and call endFill. The gradient spans r and
// not the figure, so both should cover the same height.
void verticalFill(runtime::Graphics& g, const Rect& r, std::uint32_t top, std::uint32_t bottom) {
  g.beginGradientFill(Gradient::linear({r.x, r.y}, {r.x, r.bottom()},
                                       {GradientStop{0, top, 1}, GradientStop{1, bottom, 1}}));
}

}  // namespace

// The border is not a stroke but a full rounded rectangle in the border colour, with the face laid
// over it, inset by borderWidth. The rectangle must be larger than twice the border, plus 6 when
// there is gloss, or the insets turn negative.
void GiftDrawing::panel(runtime::Graphics& g, const Rect& r, std::uint32_t top,
                        std::uint32_t bottom, std::uint32_t border, double borderWidth,
                        double radius, double gloss) {
  g.noLineStyle();
  g.beginFill(border);
  g.drawRoundRect(r.x, r.y, r.width, r.height, radius);
  g.endFill();
  const Rect inner{r.x + borderWidth, r.y + borderWidth, r.width - 2 * borderWidth,
                   r.height - 2 * borderWidth};
  verticalFill(g, inner, top, bottom);
  // Taking the border off the radius keeps the two curves parallel: radius 24 with border 4 gives
  // 20. A border thicker than the radius gives square corners instead of a negative radius.
  g.drawRoundRect(inner.x, inner.y, inner.width, inner.height, std::max(0.0, radius - borderWidth));
  g.endFill();
  if (gloss > 0) {
    // White fades to nothing at 45 percent of the height, so the gloss has no visible lower edge.
    g.beginGradientFill(
        Gradient::linear({inner.x, inner.y}, {inner.x, inner.y + inner.height * 0.45},
                         {GradientStop{0, 0xFFFFFF, gloss}, GradientStop{1, 0xFFFFFF, 0}}));
    g.drawRoundRect(inner.x + 3, inner.y + 3, inner.width - 6, inner.height * 0.45,
                    std::max(0.0, radius - borderWidth - 2));
    g.endFill();
  }
}

// Splits the box by height. At a height of 100 with a bow, the bow takes 0 to 22, the lid 22 to 46
// and the body 45 to 100. Without a bow the lid starts at 0 and the body grows to fill the rest.
void GiftDrawing::giftBox(runtime::Graphics& g, const Rect& box, bool withBow) {
  const double bowHeight = withBow ? box.height * 0.22 : 0;
  const Rect lid{box.x, box.y + bowHeight, box.width, box.height * 0.24};
  const double inset = box.width * 0.06;
  // The body starts 1 unit above the lid's lower edge and is painted first, so no gap shows
  // between them. The extra 1 in the height keeps its bottom on the box's bottom.
  const Rect body{box.x + inset, lid.bottom() - 1, box.width - 2 * inset,
                  box.bottom() - lid.bottom() + 1};
  const double ribbon = box.width * 0.16;
  const double cx = box.x + box.width / 2;

  verticalFill(g, body, GiftColours::kBronze, GiftColours::kBronzeDark);
  g.drawRoundRect(body.x, body.y, body.width, body.height, 6);
  g.endFill();
  verticalFill(g, lid, GiftColours::kBronzeLight, GiftColours::kBronze);
  g.drawRoundRect(lid.x, lid.y, lid.width, lid.height, 6);
  g.endFill();
  // The ribbon, lighter on the lid where the light falls.
  verticalFill(g, {cx - ribbon / 2, lid.y, ribbon, body.bottom() - lid.y},
               GiftColours::kRibbonLight, GiftColours::kRibbonDark);
  g.drawRect(cx - ribbon / 2, lid.y, ribbon, body.bottom() - lid.y);
  g.endFill();
  g.beginFill(GiftColours::kGoldLight, 0.35);
  g.drawRect(lid.x + 4, lid.y + 2, lid.width - 8, 3);
  g.endFill();
  if (withBow) {
    const double loop = box.width * 0.2;
    g.beginFill(GiftColours::kRibbon);
    // The loops mirror each other, from 0.02 to 0.32 of the box width on either side of the
    // centre. They do not overlap, so they can share one fill. The 4 extra units tuck them onto
    // the lid, and the knot drawn last covers the gap.
    g.drawEllipse(cx - loop * 1.6, box.y, loop * 1.5, bowHeight + 4);
    g.drawEllipse(cx + loop * 0.1, box.y, loop * 1.5, bowHeight + 4);
    g.endFill();
    g.beginFill(GiftColours::kRibbonDark);
    g.drawEllipse(cx - loop * 1.15, box.y + bowHeight * 0.3, loop * 0.7, bowHeight * 0.55);
    g.drawEllipse(cx + loop * 0.45, box.y + bowHeight * 0.3, loop * 0.7, bowHeight * 0.55);
    g.endFill();
    g.beginFill(GiftColours::kRibbonLight);
    g.drawCircle(cx, box.y + bowHeight * 0.65, loop * 0.38);
    g.endFill();
  }
}

// At a height of 100 the body runs from 42 to 100 and the lid from 0 to 44. The lid is painted
// first, so the body hides its lowest 2 units.
void GiftDrawing::openBox(runtime::Graphics& g, const Rect& box) {
  const double inset = box.width * 0.06;
  const Rect body{box.x + inset, box.y + box.height * 0.42, box.width - 2 * inset,
                  box.height * 0.58};
  // The lid leans behind the box, tilted back.
  g.beginFill(GiftColours::kBronzeDark);
  g.moveTo(box.x + box.width * 0.08, body.y + 2);
  g.lineTo(box.x + box.width * 0.2, box.y);
  g.lineTo(box.right() - box.width * 0.2, box.y);
  g.lineTo(box.right() - box.width * 0.08, body.y + 2);
  g.closePath();
  g.endFill();
  verticalFill(g, body, GiftColours::kBronze, GiftColours::kBronzeDark);
  g.drawRoundRect(body.x, body.y, body.width, body.height, 6);
  g.endFill();
  // The dark inside and the open ribbon ends.
  g.beginFill(GiftColours::kInk, 0.75);
  // The ellipse straddles the body's top edge, from 6 above to 8 below, so it reads as an opening
  // seen from slightly above.
  g.drawEllipse(body.x + 4, body.y - 6, body.width - 8, 14);
  g.endFill();
  const double ribbon = box.width * 0.16;
  const double cx = box.x + box.width / 2;
  g.beginFill(GiftColours::kRibbonDark);
  g.drawRect(cx - ribbon / 2, body.y + 6, ribbon, body.height - 6);
  g.endFill();
}

// Here r is half the stack's width, and cy is not the middle of its height: the drawing reaches
// about 1.17 r above cy and 0.88 r below it.
void GiftDrawing::chipStack(runtime::Graphics& g, double cx, double cy, double r) {
  // Three chips seen edge-on, then a coin face on top.
  const std::uint32_t chips[] = {GiftColours::kRibbonDark, GiftColours::kWine,
                                 GiftColours::kRibbon};
  for (int i = 0; i < 3; ++i) {
    // Works from the bottom chip upwards so that each covers part of the one below. With r = 50
    // the offsets from cy are 27.5, 13.5 and -0.5.
    const double y = cy + r * 0.55 - i * r * 0.28;
    g.beginFill(mix(chips[i], 0x000000, 0.3));
    // The darker ellipse sits 0.12 r lower than the chip's face, and the strip left showing
    // becomes the chip's edge.
    g.drawEllipse(cx - r, y - r * 0.22, 2 * r, r * 0.55);
    g.endFill();
    g.beginFill(chips[i]);
    g.drawEllipse(cx - r, y - r * 0.34, 2 * r, r * 0.55);
    g.endFill();
    g.beginFill(GiftColours::kCream, 0.8);
    for (int k = -1; k <= 1; ++k) {
      g.drawRect(cx + k * r * 0.6 - r * 0.08, y - r * 0.1, r * 0.16, r * 0.12);
    }
    g.endFill();
  }
  const double top = cy - r * 0.45;
  g.beginFill(GiftColours::kGoldDark);
  g.drawCircle(cx, top + r * 0.06, r * 0.78);
  g.endFill();
  g.beginGradientFill(Gradient::radial(
      {cx - r * 0.2, top - r * 0.25}, r * 0.9,
      {GradientStop{0, GiftColours::kGoldLight, 1}, GradientStop{1, GiftColours::kGold, 1}}));
  g.drawCircle(cx, top, r * 0.72);
  g.endFill();
  g.lineStyle(r * 0.06, GiftColours::kGoldDark);
  g.drawCircle(cx, top, r * 0.5);
  // Without this the star would be drawn with the ring's outline.
  g.noLineStyle();
  star(g, cx, top, r * 0.32, r * 0.14, GiftColours::kGoldDark);
}

// Measured from the left end, a key of length 100 has its ring from 0 to 40, its shaft from 36 to
// 100, and teeth starting at 78 and 90.
void GiftDrawing::key(runtime::Graphics& g, double cx, double cy, double length) {
  const double ring = length * 0.2;
  const double left = cx - length / 2;
  const double thick = length * 0.09;
  // One figure per fill: figures sharing a fill cut holes where they overlap.
  g.beginFill(GiftColours::kGoldDark);
  g.drawCircle(left + ring + 2, cy + 2, ring);
  g.drawCircle(left + ring + 2, cy + 2, ring * 0.5);
  g.endFill();
  g.beginFill(GiftColours::kGoldDark);
  // The shaft begins inside the ring's rim (36 against 40 for a length of 100) to join it, which
  // is why it needs a fill of its own.
  g.drawRoundRect(left + ring * 1.8, cy - thick / 2 + 2, length - ring * 1.8, thick, thick / 2);
  g.endFill();
  g.beginGradientFill(Gradient::linear(
      {cx, cy - ring}, {cx, cy + ring},
      {GradientStop{0, GiftColours::kGoldLight, 1}, GradientStop{1, GiftColours::kGold, 1}}));
  g.drawCircle(left + ring, cy, ring);
  g.drawCircle(left + ring, cy, ring * 0.5);  // the ring's hole
  g.endFill();
  g.beginFill(GiftColours::kGold);
  g.drawRoundRect(left + ring * 1.8, cy - thick / 2, length - ring * 1.8, thick, thick / 2);
  g.endFill();
  // The bit: two teeth below the far end of the shaft.
  g.beginFill(GiftColours::kGold);
  // Each tooth starts 1 unit inside the shaft so that no seam shows.
  g.drawRect(cx + length * 0.28, cy + thick / 2 - 1, thick * 0.9, thick * 1.4);
  g.endFill();
  g.beginFill(GiftColours::kGold);
  g.drawRect(cx + length * 0.4, cy + thick / 2 - 1, thick * 0.9, thick);
  g.endFill();
  g.beginFill(GiftColours::kGoldLight, 0.7);
  g.drawRect(left + ring * 1.9, cy - thick / 2 + 1, length * 0.5, thick * 0.25);
  g.endFill();
}

// Paints a gold coin with the clover on it. The leaf centres lie 0.3 r out on the diagonals and
// the leaves are 0.36 r in radius, so the clover stays inside the coin.
void GiftDrawing::clover(runtime::Graphics& g, double cx, double cy, double r) {
  g.beginFill(GiftColours::kGoldDark);
  g.drawCircle(cx, cy + 2, r);
  g.endFill();
  g.beginGradientFill(Gradient::radial(
      {cx - r * 0.3, cy - r * 0.3}, r * 1.2,
      {GradientStop{0, GiftColours::kGoldLight, 1}, GradientStop{1, GiftColours::kGold, 1}}));
  g.drawCircle(cx, cy, r);
  g.endFill();
  const double leaf = r * 0.36;
  const double d = r * 0.3;
  for (int i = 0; i < 4; ++i) {
    const double a = std::numbers::pi / 4 + i * std::numbers::pi / 2;
    const double lx = cx + std::cos(a) * d;
    const double ly = cy + std::sin(a) * d - r * 0.05;
    // Neighbouring leaves overlap, so each circle gets a separate fill; a shared one would cut
    // holes at the crossings.
    g.beginFill(GiftColours::kRibbonDark);
    g.drawCircle(lx + 1, ly + 1, leaf);
    g.endFill();
    g.beginFill(GiftColours::kRibbon);
    g.drawCircle(lx, ly, leaf);
    g.endFill();
    g.beginFill(GiftColours::kRibbonLight, 0.7);
    g.drawCircle(lx - leaf * 0.3, ly - leaf * 0.3, leaf * 0.35);
    g.endFill();
  }
  g.beginFill(GiftColours::kRibbonDark);
  g.moveTo(cx - 2, cy);
  g.lineTo(cx + 2, cy);
  g.lineTo(cx + r * 0.25, cy + r * 0.75);
  g.lineTo(cx + r * 0.15, cy + r * 0.78);
  g.closePath();
  g.endFill();
}

// The colour is the same at both stops and only the opacity falls, reaching zero exactly at the
// circle's rim, so no edge shows.
void GiftDrawing::glow(runtime::Graphics& g, double cx, double cy, double r, std::uint32_t colour,
                       double alpha) {
  g.noLineStyle();
  g.beginGradientFill(
      Gradient::radial({cx, cy}, r, {GradientStop{0, colour, alpha}, GradientStop{1, colour, 0}}));
  g.drawCircle(cx, cy, r);
  g.endFill();
}

// Visits ten points in steps of 36 degrees, starting straight up, with even ones on the outer
// radius and odd ones on the inner. An active line style would outline the star.
void GiftDrawing::star(runtime::Graphics& g, double cx, double cy, double outer, double inner,
                       std::uint32_t colour, double alpha) {
  g.beginFill(colour, alpha);
  for (int i = 0; i < 10; ++i) {
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const double radius = i % 2 == 0 ? outer : inner;
    const double x = cx + std::cos(a) * radius;
    const double y = cy + std::sin(a) * radius;
    if (i == 0) {
      g.moveTo(x, y);
    } else {
      g.lineTo(x, y);
    }
  }
  g.closePath();
  g.endFill();
}

runtime::TextFormat GiftDrawing::format(const GiftLabelStyle& style) {
  runtime::TextFormat f;
  f.font = std::string(kFont);
  f.size = style.size;
  f.color = style.colour;
  f.bold = style.bold;
  f.align = style.align;
  return f;
}

// Centres the text vertically by fitting the field to its text and then placing it in the box. A
// fitted height of 28 in a 40-unit box moves it down by 6; text taller than the box sticks out
// equally above and below.
runtime::TextField::Ptr GiftDrawing::label(std::string name, std::string_view text,
                                           const GiftLabelStyle& style, const Rect& box) {
  auto field = runtime::TextField::create(std::move(name));
  field->setDefaultTextFormat(format(style));
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setBoxWidth(box.width);
  // Empty text is measured as "0", so a label filled in later still has the height of one line.
  // The height is not measured again, so longer text set afterwards keeps this box.
  field->setText(text.empty() ? std::string_view("0") : text);
  const double height = field->textHeight() + 2 * runtime::TextField::kGutter;
  field->setBoxHeight(height);
  field->setText(text);
  field->setPosition(box.x, box.y + (box.height - height) / 2);
  return field;
}

// The name goes to the holder and the two fields inside have none. Later text changes must reach
// both fields, or the shadow will show the old words.
runtime::Node::Ptr GiftDrawing::shadowedLabel(std::string name, std::string_view text,
                                              const GiftLabelStyle& style, const Rect& box) {
  auto holder = runtime::Node::create(std::move(name));
  holder->setMouseEnabled(false);
  holder->setMouseChildren(false);
  GiftLabelStyle dark = style;
  dark.colour = GiftColours::kInk;
  auto under = label({}, text, dark, {box.x + 2, box.y + 2, box.width, box.height});
  under->setAlpha(0.7);
  holder->addChild(under);
  holder->addChild(label({}, text, style, box));
  return holder;
}

}  // namespace quintara::art
