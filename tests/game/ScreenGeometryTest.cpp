// The resize rule on common screens and at its rounding halves, with the width W they give.
#include "game/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

}  // namespace
}  // namespace quintara::game
