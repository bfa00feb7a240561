/*
 * Supplies the text fields and scenery that the mob game's symbols have in common. field() returns
 * a new node, while meadow() and hole() paint straight into the caller's graphics, so the order of
 * the calls decides what covers what: a hole has to be drawn after the meadow it lies in. Both
 * painters end with the line style switched off, so no outline leaks into the caller's next shape.
 */
#include "art/mob/MobArtKit.h"

#include <array>

#include "art/toolkit/Palette.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;

runtime::TextField::Ptr MobArtKit::field(std::string name, const LabelStyle& style,
                                         const runtime::Rect& box, std::string_view text,
                                         bool wrap) {
  auto field = runtime::TextField::create(std::move(name));
  // Format, wrapping and box are set before the text, so the first text already meets its final
  // style and width.
  field->setDefaultTextFormat(Label::format(style));
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setWordWrap(wrap);
  field->setBoxSize(box.width, box.height);
  field->setPosition(box.x, box.y);
  field->setText(text);
  return field;
}

void MobArtKit::meadow(runtime::Graphics& g, const runtime::Rect& r) {
  const TierColours& c = Palette::tier(Tier::Commoner);
  g.beginGradientFill(
      Gradient::linear({r.x, r.y}, {r.x, r.bottom()}, {{0, c.metal}, {1, c.metalDark}}));
  g.drawRoundRect(r.x, r.y, r.width, r.height, 22);
  g.endFill();
  // The frame is not stroked: the grass is painted over the metal panel 7 units further in, and
  // the ring left uncovered is the border. Its smaller corner radius, 16 against 22, follows the
  // outer curve.
  const double inset = 7;
  g.beginGradientFill(Gradient::linear({r.x, r.y + inset}, {r.x, r.bottom() - inset},
                                       {{0, 0x8FD9A0}, {0.35, c.accent}, {1, c.accentDark}}));
  g.drawRoundRect(r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset, 16);
  g.endFill();
  // Tufts of grass in fixed places.
  static constexpr std::array<runtime::Point, 18> kTufts{{{60, 130},
                                                          {118, 410},
                                                          {300, 120},
                                                          {432, 238},
                                                          {520, 440},
                                                          {612, 130},
                                                          {700, 345},
                                                          {890, 140},
                                                          {905, 420},
                                                          {40, 300},
                                                          {230, 455},
                                                          {820, 245},
                                                          {360, 350},
                                                          {480, 140},
                                                          {600, 240},
                                                          {150, 220},
                                                          {780, 450},
                                                          {920, 300}}};
  g.lineStyle(2.5, Palette::lighter(c.accentLight, 0.2), 0.7);
  for (const runtime::Point& p : kTufts) {
    // Tuft positions are given for a 960 x 473 area and scaled to the real one: in an area 480
    // wide, a tuft at 480 lands 240 from the left edge. Only the position scales; the blades keep
    // their size.
    const double x = r.x + p.x * r.width / 960;
    const double y = r.y + p.y * r.height / 473;
    // Three blades: the outer two lean away from the middle one, which is taller.
    g.moveTo(x - 7, y);
    g.lineTo(x - 10, y - 10);
    g.moveTo(x, y);
    g.lineTo(x, y - 13);
    g.moveTo(x + 7, y);
    g.lineTo(x + 10, y - 10);
  }
  g.noLineStyle();
  // A gloss along the top.
  g.lineStyle(1.5, Palette::kWhite, 0.4);
  // The line starts 26 in from each side, past the grass's rounded corners, which end at 7 + 16 =
  // 23.
  g.moveTo(r.x + 26, r.y + 9);
  g.lineTo(r.right() - 26, r.y + 9);
  g.noLineStyle();
}

// Mound and opening share the middle line y = cy + 8, their widest part. A figure clip placed at
// (cx, cy) is cut off at MobFigureArt::kCutY = 8, on that same line, so it seems to come out from
// behind the opening's front half.
void MobArtKit::hole(runtime::Graphics& g, double cx, double cy) {
  const TierColours& c = Palette::tier(Tier::Commoner);
  // The mound, lit from above.
  g.beginGradientFill(Gradient::linear({cx, cy - 16}, {cx, cy + 32},
                                       {{0, c.metalLight}, {0.5, c.metal}, {1, c.metalDark}}));
  g.drawEllipse(cx - 74, cy - 16, 148, 48);
  g.endFill();
  // The opening.
  g.beginGradientFill(
      Gradient::radial({cx, cy + 10}, 60, {{0, 0x0C0503}, {0.8, 0x2A140A}, {1, 0x3E2210}}));
  g.drawEllipse(cx - 60, cy - 6, 120, 28);
  g.endFill();
  // The rim is a stroke of its own, drawn after the fill, so it lies on top of the dark gradient.
  g.lineStyle(2, Palette::darker(c.metalDark, 0.3), 0.8);
  g.drawEllipse(cx - 60, cy - 6, 120, 28);
  g.noLineStyle();
}

}  // namespace quintara::art
