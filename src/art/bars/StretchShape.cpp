/*
 * Hands the drawer an area as wide as it shows on the device, then squeezes the result back along
 * x, which cancels the node's stretch.
 */
#include "art/bars/StretchShape.h"

#include <cmath>

#include "runtime/DrawContext.h"
#include "runtime/Graphics.h"

namespace quintara::art {

StretchShape::StretchShape(runtime::Rect area, Drawer drawer)
    : area_(area), drawer_(std::move(drawer)) {}

std::shared_ptr<StretchShape> StretchShape::create(std::string name, runtime::Rect area,
                                                   Drawer drawer) {
  auto shape = std::make_shared<StretchShape>(area, std::move(drawer));
  shape->setName(std::move(name));
  return shape;
}

void StretchShape::drawContent(runtime::DrawContext& context) const {
  if (!drawer_) {
    return;
  }
  // How much wider than tall one local unit shows on the device.
  const runtime::Matrix m = context.matrix();
  // Axis lengths, so rotation does not affect them. With sx 3 and sy 2 a 100-wide area is drawn
  // 150 wide and scaled by 2/3; a zero scale falls back to a stretch of 1.
  const double sx = std::hypot(m.a, m.b);
  const double sy = std::hypot(m.c, m.d);
  const double stretch = sx > 0 && sy > 0 ? sx / sy : 1;
  runtime::Graphics g;
  drawer_(g, {area_.x * stretch, area_.y, area_.width * stretch, area_.height});
  context.save();
  context.scale(1 / stretch, 1);
  g.draw(context);
  context.restore();
}

}  // namespace quintara::art
