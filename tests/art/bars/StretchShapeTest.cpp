// A stretched shape is drawn for the width it shows at: a circle at its right end stays a
// circle of the same size, at the same distance from the right edge, however wide the shape.
#include "art/bars/StretchShape.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Graphics.h"

namespace quintara::art {
namespace {

constexpr std::uint32_t kBackdrop = 0xFF000000u;

// Draws a circle of radius 20 centred 25 units in from the right end of the area.
void rightEndDot(runtime::Graphics& g, const runtime::Rect& area) {
  g.beginFill(0xFFFFFF);
  g.drawCircle(area.right() - 25, area.y + 25, 20);
  g.endFill();
}

bool lit(const runtime::FrameBuffer& frame, double x, double y) {
  return frame.pixel(static_cast<int>(x), static_cast<int>(y)) != kBackdrop;
}

struct StretchCase {
  double width;  // the width the shape is stretched to
  double scale;  // the uniform scale of its parent (a bar scaled by stageRatio)
};

class StretchShapeTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchShapeTest, KeepsARightEndCircleRoundAndInPlace) {
  const StretchCase& c = GetParam();
  auto parent = runtime::Node::create();
  parent->setScale(c.scale);
  auto shape = StretchShape::create("panel", {0, 0, 100, 50}, rightEndDot);
  parent->addChild(shape);
  shape->setWidth(c.width);
  EXPECT_DOUBLE_EQ(shape->width(), c.width);

  runtime::FrameBuffer frame(static_cast<int>(c.width * c.scale) + 4,
                             static_cast<int>(50 * c.scale) + 4);
  runtime::Compositor compositor;
  compositor.render(*parent, frame, kBackdrop);
  const double s = c.scale;
  const double cx = (c.width - 25) * s;
  const double cy = 25 * s;
  EXPECT_TRUE(lit(frame, cx, cy));
  EXPECT_TRUE(lit(frame, cx - 17 * s, cy));
  EXPECT_TRUE(lit(frame, cx + 17 * s, cy));
  EXPECT_TRUE(lit(frame, cx, cy - 17 * s));
  // A circle stretched with the shape would reach these.
  EXPECT_FALSE(lit(frame, cx - 23 * s, cy));
  EXPECT_FALSE(lit(frame, cx + 23 * s, cy));
  EXPECT_FALSE(lit(frame, cx - 40 * s, cy));
}

INSTANTIATE_TEST_SUITE_P(Widths, StretchShapeTest,
                         ::testing::Values(StretchCase{100, 1}, StretchCase{300, 1},
                                           StretchCase{70, 1}, StretchCase{250, 1.125},
                                           StretchCase{80, 1.2}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace quintara::art
