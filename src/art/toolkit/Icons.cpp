/*
 * Draws each motif as paths in the caller's Graphics, with sizes given as fractions of a radius or
 * a box so that it scales. The coin, crown, shield and check set line styles and clear them at the
 * end, so a caller's own line style is gone afterwards. The star, gear, person and plus set none
 * and are drawn with whatever line style is current.
 */
#include "art/toolkit/Icons.h"

#include <cmath>
#include <numbers>

#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;

void Icons::coin(runtime::Graphics& g, double cx, double cy, double r, std::uint32_t face,
                 std::uint32_t rim) {
  // Painted from the outside in: the full disc, the notches, then the face. The notches cover 0.73
  // to 0.95 of the radius, which keeps them inside the rim and clear of the face at 0.68.
  g.beginFill(rim);
  g.drawCircle(cx, cy, r);
  g.endFill();
  // Notches around the rim, as on a casino chip.
  for (int i = 0; i < 8; ++i) {
    const double a = 2 * std::numbers::pi * i / 8;
    g.beginFill(Palette::kCream, 0.85);
    g.drawCircle(cx + std::cos(a) * r * 0.84, cy + std::sin(a) * r * 0.84, r * 0.11);
    g.endFill();
  }
  // The second point lies up and to the left of the centre, so the light spot falls there.
  g.beginGradientFill(Gradient::radial({cx, cy}, r * 0.7, {cx - r * 0.25, cy - r * 0.3},
                                       {{0, Palette::lighter(face, 0.55)}, {1, face}}));
  g.drawCircle(cx, cy, r * 0.68);
  g.endFill();
  // The ring is at least 1 unit thick: a radius of 16 would give 0.96 and is raised to 1.
  g.lineStyle(std::max(1.0, r * 0.06), Palette::darker(rim, 0.1), 0.9);
  g.drawCircle(cx, cy, r * 0.5);
  g.noLineStyle();
}

void Icons::star(runtime::Graphics& g, double cx, double cy, double outer, double inner,
                 std::uint32_t colour, double alpha, int points) {
  g.beginFill(colour, alpha);
  // Corners alternate between the outer and inner radius, starting straight up at -90 degrees.
  // Five points make ten corners, 36 degrees apart.
  for (int i = 0; i < points * 2; ++i) {
    const double a = -std::numbers::pi / 2 + std::numbers::pi * i / points;
    const double rr = i % 2 == 0 ? outer : inner;
    const double x = cx + std::cos(a) * rr;
    const double y = cy + std::sin(a) * rr;
    if (i == 0) {
      g.moveTo(x, y);
    } else {
      g.lineTo(x, y);
    }
  }
  g.closePath();
  g.endFill();
}

void Icons::crown(runtime::Graphics& g, const runtime::Rect& b, std::uint32_t colour,
                  std::uint32_t jewel) {
  const double w = b.width;
  const double h = b.height;
  g.lineStyle(2, Palette::darker(colour, 0.45));
  g.beginGradientFill(Gradient::linear({b.x, b.y}, {b.x, b.bottom()},
                                       {{0, Palette::lighter(colour, 0.5)}, {1, colour}}));
  // The outline runs along the three peaks from left to right and returns along the top of the
  // band, at 0.82 of the height.
  g.moveTo(b.x, b.y + h * 0.3);
  g.lineTo(b.x + w * 0.25, b.y + h * 0.58);
  g.lineTo(b.x + w * 0.5, b.y);
  g.lineTo(b.x + w * 0.75, b.y + h * 0.58);
  g.lineTo(b.right(), b.y + h * 0.3);
  g.lineTo(b.x + w * 0.9, b.y + h * 0.82);
  g.lineTo(b.x + w * 0.1, b.y + h * 0.82);
  g.closePath();
  g.endFill();
  g.beginFill(Palette::darker(colour, 0.15));
  g.drawRoundRect(b.x + w * 0.08, b.y + h * 0.82, w * 0.84, h * 0.18, h * 0.06);
  g.endFill();
  g.noLineStyle();
  // A ball on each peak. They are centred on the box's edges, so they stick out by their radius: 7
  // units for a crown 100 high. The exact test against 0.5 works because t takes that very
  // literal.
  for (double t : {0.0, 0.5, 1.0}) {
    g.beginFill(Palette::kCream);
    g.drawCircle(b.x + w * t, b.y + (t == 0.5 ? 0 : h * 0.3), h * 0.07);
    g.endFill();
  }
  g.beginFill(jewel);
  g.drawCircle(b.x + w * 0.5, b.y + h * 0.6, h * 0.1);
  g.endFill();
}

void Icons::shield(runtime::Graphics& g, const runtime::Rect& b, std::uint32_t colour,
                   std::uint32_t trim) {
  const double w = b.width;
  const double h = b.height;
  g.lineStyle(3, trim);
  g.beginGradientFill(Gradient::linear({b.x, b.y}, {b.right(), b.bottom()},
                                       {{0, Palette::lighter(colour, 0.35)}, {1, colour}}));
  g.moveTo(b.x + w * 0.5, b.y);
  g.lineTo(b.right(), b.y + h * 0.14);
  // The two curves mirror each other about the middle and meet in the point at the bottom.
  g.cubicCurveTo(b.right(), b.y + h * 0.6, b.x + w * 0.75, b.y + h * 0.85, b.x + w * 0.5,
                 b.bottom());
  g.cubicCurveTo(b.x + w * 0.25, b.y + h * 0.85, b.x, b.y + h * 0.6, b.x, b.y + h * 0.14);
  g.closePath();
  g.endFill();
  // Cleared before the star, which would otherwise get the shield's outline.
  g.noLineStyle();
  star(g, b.x + w * 0.5, b.y + h * 0.45, w * 0.26, w * 0.11, trim);
}

void Icons::gear(runtime::Graphics& g, double cx, double cy, double r, std::uint32_t colour) {
  const int teeth = 8;
  g.beginFill(colour);
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = 2 * std::numbers::pi * i / (teeth * 4);
    // Each tooth takes four corners, two on the outer radius and two on the inner. With 8 teeth
    // the corners are 11.25 degrees apart, so the tips and the gaps are equally wide in angle and
    // the flanks slope between them.
    const double rr = (i % 4 == 0 || i % 4 == 1) ? r : r * 0.76;
    const double x = cx + std::cos(a) * rr;
    const double y = cy + std::sin(a) * rr;
    if (i == 0) {
      g.moveTo(x, y);
    } else {
      g.lineTo(x, y);
    }
  }
  g.closePath();
  // The hole (even-odd fill cuts it).
  g.drawCircle(cx, cy, r * 0.34);
  g.endFill();
}

void Icons::person(runtime::Graphics& g, const runtime::Rect& b, std::uint32_t colour,
                   double alpha) {
  const double w = b.width;
  const double h = b.height;
  g.beginFill(colour, alpha);
  // The head ends at 0.54 of the height or above and the shoulders start at 0.56, so the two fills
  // never overlap and a translucent figure has no darker patch.
  g.drawCircle(b.x + w * 0.5, b.y + h * 0.32, std::min(w, h) * 0.22);
  g.endFill();
  g.beginFill(colour, alpha);
  g.moveTo(b.x + w * 0.08, b.bottom());
  g.cubicCurveTo(b.x + w * 0.08, b.y + h * 0.6, b.x + w * 0.3, b.y + h * 0.56, b.x + w * 0.5,
                 b.y + h * 0.56);
  g.cubicCurveTo(b.x + w * 0.7, b.y + h * 0.56, b.x + w * 0.92, b.y + h * 0.6, b.x + w * 0.92,
                 b.bottom());
  g.closePath();
  g.endFill();
}

void Icons::check(runtime::Graphics& g, double cx, double cy, double r) {
  g.lineStyle(2, Palette::kWhite);
  g.beginFill(Palette::kGreen);
  g.drawCircle(cx, cy, r);
  g.endFill();
  // The tick is stroked after the disc's fill has ended, with a width that follows the radius.
  g.lineStyle(r * 0.28, Palette::kWhite);
  g.moveTo(cx - r * 0.5, cy + r * 0.02);
  g.lineTo(cx - r * 0.12, cy + r * 0.4);
  g.lineTo(cx + r * 0.52, cy - r * 0.38);
  g.noLineStyle();
}

void Icons::plus(runtime::Graphics& g, double cx, double cy, double size, double thickness,
                 std::uint32_t colour) {
  // Each bar has its own fill: in a shared one the even-odd rule would cut out the square where
  // they cross.
  g.beginFill(colour);
  g.drawRoundRect(cx - size / 2, cy - thickness / 2, size, thickness, thickness / 2);
  g.endFill();
  g.beginFill(colour);
  g.drawRoundRect(cx - thickness / 2, cy - size / 2, thickness, size, thickness / 2);
  g.endFill();
}

}  // namespace quintara::art
