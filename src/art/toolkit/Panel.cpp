/*
 * Paints a panel as stacked layers in one Graphics: a rounded rectangle in the border colour, the
 * body inset over it, then the gloss and a highlight line. The functions that return a PanelStyle
 * only compute values: a look is chosen first, may be passed through pressed or disabled, and is
 * then handed to draw or make. Pressed and disabled work on a copy, so one base style can serve
 * several states.
 */
#include "art/toolkit/Panel.h"

#include <algorithm>

#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Point;
using runtime::Rect;

void Panel::draw(runtime::Graphics& g, const Rect& r, const PanelStyle& s) {
  const double bw = std::max(0.0, s.borderWidth);
  // The border is a filled shape that the body is laid over, not a stroke, so its full width lies
  // inside r.
  if (bw > 0) {
    g.beginGradientFill(Gradient::linear({r.x, r.y}, {r.x, r.bottom()},
                                         {{0, Palette::lighter(s.border, 0.35), s.alpha},
                                          {1, Palette::darker(s.border, 0.3), s.alpha}}));
    g.drawRoundRect(r.x, r.y, r.width, r.height, s.radius);
    g.endFill();
  }
  const Rect body{r.x + bw, r.y + bw, r.width - 2 * bw, r.height - 2 * bw};
  // Taking the border width off the radius keeps the two corner arcs concentric: radius 14 with
  // border 3 gives 11.
  const double innerRadius = std::max(0.0, s.radius - bw);
  g.beginGradientFill(Gradient::linear({body.x, body.y}, {body.x, body.bottom()},
                                       {{0, s.top, s.alpha}, {1, s.bottom, s.alpha}}));
  g.drawRoundRect(body.x, body.y, body.width, body.height, innerRadius);
  g.endFill();
  // Bodies 6 units high or less get neither the gloss nor the highlight line.
  if (s.gloss > 0 && body.height > 6) {
    const double h = body.height * 0.46;
    g.beginGradientFill(Gradient::linear(
        {body.x, body.y}, {body.x, body.y + h},
        {{0, Palette::kWhite, s.gloss * s.alpha}, {1, Palette::kWhite, 0.02 * s.alpha}}));
    g.drawRoundRect(body.x + 2, body.y + 2, body.width - 4, h, std::max(0.0, innerRadius - 2));
    g.endFill();
    // The thin highlight along the top edge.
    g.lineStyle(1, Palette::kWhite, 0.55 * s.alpha);
    g.moveTo(body.x + innerRadius, body.y + 1.5);
    g.lineTo(body.right() - innerRadius, body.y + 1.5);
    g.noLineStyle();
  }
}

runtime::Node::Ptr Panel::make(std::string name, const Rect& r, const PanelStyle& style) {
  auto node = runtime::Node::create(std::move(name));
  draw(node->graphics(), r, style);
  return node;
}

PanelStyle Panel::frame() {
  return PanelStyle{};
}

PanelStyle Panel::metal(Tier tier) {
  const TierColours& c = Palette::tier(tier);
  // The values are positional and follow PanelStyle's field order: top, bottom, border, border
  // width, radius, gloss, alpha.
  return PanelStyle{c.metalLight, c.metalDark, Palette::lighter(c.metal, 0.2), 3, 18, 0.3, 1};
}

PanelStyle Panel::accent(Tier tier) {
  const TierColours& c = Palette::tier(tier);
  return PanelStyle{c.accentLight, c.accentDark, c.metalLight, 3, 14, 0.25, 1};
}

PanelStyle Panel::social() {
  return PanelStyle{Palette::kSocialBlueLight,
                    Palette::darker(Palette::kSocialBlue, 0.25),
                    Palette::kCream,
                    3,
                    16,
                    0.25,
                    1};
}

PanelStyle Panel::pressed(const PanelStyle& s) {
  PanelStyle p = s;
  p.top = Palette::darker(s.top, 0.22);
  p.bottom = Palette::darker(s.bottom, 0.15);
  p.border = Palette::lighter(s.border, 0.25);
  p.gloss = s.gloss * 0.5;
  return p;
}

PanelStyle Panel::disabled(const PanelStyle& s) {
  PanelStyle p = s;
  p.top = Palette::grey(s.top);
  p.bottom = Palette::grey(s.bottom);
  p.border = Palette::grey(s.border);
  p.gloss = s.gloss * 0.4;
  // draw multiplies this into every layer, so the whole panel fades and not just its body.
  p.alpha = s.alpha * 0.8;
  return p;
}

}  // namespace quintara::art
