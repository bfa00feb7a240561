// The resize rule on common screens and at its rounding halves, with the width W they give.
#include "game/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "game/model/MainData.h"

namespace quintara::game {
namespace {

struct Example {
  int width, height;
  double ratio, delta, designWidth;
};

class ScreenGeometryExamples : public ::testing::TestWithParam<Example> {};

TEST_P(ScreenGeometryExamples, GiveTheRatioTheExtraWidthAndW) {
  const Example& e = GetParam();
  const ScreenGeometry g = ScreenGeometry::fromScreen(e.width, e.height);
  EXPECT_EQ(g.realStageWidth, std::max(e.width, e.height));
  EXPECT_EQ(g.realStageHeight, std::min(e.width, e.height));
  EXPECT_DOUBLE_EQ(g.stageRatio, e.ratio);
  EXPECT_EQ(g.deltaWidth, e.delta);

  MainData& hub = MainData::getInstance();
  hub.stageRatio = g.stageRatio;
  hub.deltaWidth = g.deltaWidth;
  EXPECT_EQ(hub.designWidth(), e.designWidth);
}

INSTANTIATE_TEST_SUITE_P(KnownScreens, ScreenGeometryExamples,
                         ::testing::Values(Example{800, 480, 0.75, 80, 1067},
                                           Example{480, 800, 0.75, 80, 1067},  // landscape forced
                                           Example{1280, 720, 1.125, 200, 1138},
                                           Example{1920, 1080, 1.688, 300, 1138},
                                           Example{1024, 768, 1.2, -128, 853},
                                           // exactly 1.0625: the half goes up, to 1.063
                                           Example{1133, 680, 1.063, 113, 1066},
                                           Example{960, 640, 1, 0, 960},
                                           Example{2400, 1080, 1.688, 780, 1422},
                                           // W exactly halfway, 960 + 641 / 2 = 1280.5: up
                                           Example{2561, 1280, 2, 641, 1281},
                                           // a ratio above 10 keeps four significant digits too
                                           Example{12000, 6720, 10.5, 1920, 1143}));

TEST(ScreenGeometry, RefusesSidesItCannotMeasure) {
  EXPECT_THROW(ScreenGeometry::fromScreen(0, 640), std::invalid_argument);
  EXPECT_THROW(ScreenGeometry::fromScreen(960, -1), std::invalid_argument);
  EXPECT_THROW(ScreenGeometry::fromScreen(ScreenGeometry::MAX_SIDE + 1, 640),
               std::invalid_argument);
}

// A composition keeps the stage ratio where the screen holds it and shrinks to the screen's width
// where it does not: its scaled width is then the real screen's.
TEST(ScreenGeometry, ACompositionWiderThanTheScreenShrinksToItsWidth) {
  const struct {
    int width, height;
    double contentWidth, expected;
  } cases[] = {{1280, 720, 958, 1.125},        {2400, 1080, 960, 1.688}, {960, 640, 960, 1},
               {1024, 768, 958, 1024.0 / 958}, {1024, 768, 960, 1.0664}, {1024, 768, 0, 1.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " for " +
                 std::to_string(c.contentWidth));
    const ScreenGeometry g = ScreenGeometry::fromScreen(c.width, c.height);
    const double designWidth = std::floor(g.deltaWidth / g.stageRatio + 960 + 0.5);
    const double ratio = ScreenGeometry::fitRatio(g.stageRatio, designWidth, c.contentWidth);
    EXPECT_NEAR(ratio, c.expected, 1e-3);
    EXPECT_LE(ratio * c.contentWidth, c.width + 0.5);
  }
}

}  // namespace
}  // namespace quintara::game
