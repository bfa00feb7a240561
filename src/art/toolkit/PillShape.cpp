/*
 * Draws a capsule whose ends stay round under uneven scaling. Each drawContent call reads the
 * scale from the current matrix, builds the shape in a temporary Graphics at its stretched height,
 * and plays it back under the inverse vertical scale.
 */
#include "art/toolkit/PillShape.h"

#include <algorithm>
#include <cmath>

#include "runtime/DrawContext.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Rect;

PillShape::PillShape(Rect area, PillStyle style) : area_(area), style_(style) {}

std::shared_ptr<PillShape> PillShape::create(std::string name, Rect area, PillStyle style) {
  auto shape = std::make_shared<PillShape>(area, style);
  shape->setName(std::move(name));
  return shape;
}

void PillShape::drawContent(runtime::DrawContext& context) const {
  if (area_.empty()) {
    return;
  }
  // How much longer than wide one local unit shows on the device.
  const runtime::Matrix m = context.matrix();
  const double sx = std::hypot(m.a, m.b);
  const double sy = std::hypot(m.c, m.d);
  // A 10 by 40 area with sx 1 and sy 3 is built 120 tall with radius 5, then squeezed back to 40.
  // A zero scale on either axis falls back to 1, which avoids a division by zero.
  const double stretch = sx > 0 && sy > 0 ? sy / sx : 1;
  // y is stretched along with the height because the inverse scale works about the local origin,
  // not about the area's top.
  const Rect r{area_.x, area_.y * stretch, area_.width, area_.height * stretch};
  const double radius = std::min(r.width, r.height) / 2;

  runtime::Graphics g;
  const double bw = std::max(0.0, style_.borderWidth);
  if (bw > 0) {
    g.beginFill(style_.border, style_.borderAlpha);
    g.drawRoundRect(r.x, r.y, r.width, r.height, radius);
    g.endFill();
  }
  const Rect body{r.x + bw, r.y + bw, r.width - 2 * bw, r.height - 2 * bw};
  if (body.width > 0 && body.height > 0) {
    g.beginGradientFill(
        Gradient::linear({body.x, body.y}, {body.right(), body.y},
                         {{0, style_.left, style_.alpha}, {1, style_.right, style_.alpha}}));
    g.drawRoundRect(body.x, body.y, body.width, body.height, std::max(0.0, radius - bw));
    g.endFill();
    if (style_.gloss > 0 && body.width >= 3) {
      const double w = body.width * 0.45;
      g.beginFill(0xFFFFFF, style_.gloss);
      g.drawRoundRect(body.x + body.width * 0.12, body.y + w / 2, w, body.height - w, w / 2);
      g.endFill();
    }
  }
  // Saving and restoring confines the inverse scale to this shape.
  context.save();
  context.scale(1, 1 / stretch);
  g.draw(context);
  context.restore();
}

}  // namespace quintara::art
