// A pill stretched along its length keeps half circles at its ends, whatever it is stretched to
// and however its parent scales it.
#include "art/toolkit/PillShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"

namespace quintara::art {
namespace {

constexpr std::uint32_t kBackdrop = 0xFF000000u;

bool lit(const runtime::FrameBuffer& frame, double x, double y) {
  return frame.pixel(static_cast<int>(x), static_cast<int>(y)) != kBackdrop;
}

struct PillCase {
  double length;  // the length the 20 x 40 pill is stretched to
  double scale;   // its parent's uniform scale
};

class PillShapeTest : public ::testing::TestWithParam<PillCase> {};

TEST_P(PillShapeTest, KeepsRoundEnds) {
  const PillCase& c = GetParam();
  auto parent = runtime::Node::create();
  parent->setScale(c.scale);
  PillStyle style;
  style.left = style.right = 0xFFFFFF;
  auto pill = PillShape::create("thumb", {0, 0, 20, 40}, style);
  parent->addChild(pill);
  pill->setHeight(c.length);
  EXPECT_DOUBLE_EQ(pill->height(), c.length);

  runtime::FrameBuffer frame(static_cast<int>(20 * c.scale) + 4,
                             static_cast<int>(c.length * c.scale) + 4);
  runtime::Compositor compositor;
  compositor.render(*parent, frame, kBackdrop);
  const double s = c.scale;
  const double end = c.length * s;
  EXPECT_TRUE(lit(frame, 10 * s, end / 2));
  // Inside the half circle of radius 10 at each end; a cap stretched with the pill misses them.
  EXPECT_TRUE(lit(frame, 2.5 * s, 8 * s));
  EXPECT_TRUE(lit(frame, 17.5 * s, end - 8 * s));
  // Outside it, at the corners.
  EXPECT_FALSE(lit(frame, 1.5 * s, 1.5 * s));
  EXPECT_FALSE(lit(frame, 18.5 * s, end - 1.5 * s));
}

INSTANTIATE_TEST_SUITE_P(Lengths, PillShapeTest,
                         ::testing::Values(PillCase{40, 1}, PillCase{200, 1}, PillCase{480, 1.125},
                                           PillCase{120, 3}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace quintara::art
