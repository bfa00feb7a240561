/*
 * Checks the arithmetic that fits a frame into an output of another shape and maps window points
 * back to frame coordinates. A box is built from the frame's size, the window's size in its own
 * units and the output's size in pixels. The destination rectangle is in output pixels, while the
 * points to map are in window units.
 */
#include "backend/sdl/Letterbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quintara::backend {
namespace {

TEST(Letterbox, FitsTheFrameWithItsAspectKeptAndCentred) {
  const struct {
    const char* what;
    int frameW, frameH, outputW, outputH;
    PixelRect destination;
    bool bars;
  } cases[] = {
      {"the frame's own size", 1280, 720, 1280, 720, {0, 0, 1280, 720}, false},
      {"a larger screen of the same shape", 1280, 720, 1920, 1080, {0, 0, 1920, 1080}, false},
      {"a squarer screen: bars above and below", 1280, 720, 1024, 768, {0, 96, 1024, 576}, true},
      {"a wider screen: bars left and right", 960, 640, 1600, 900, {125, 0, 1350, 900}, true},
      {"a smaller window", 1280, 720, 640, 400, {0, 20, 640, 360}, true},
      {"an odd leftover splits evenly down", 100, 100, 101, 50, {25, 0, 50, 50}, true},
      {"a sliver keeps one pixel", 1280, 720, 1, 500, {0, 249, 1, 1}, true},
  };
  // The smaller of the two ratios is the scale. For 960 x 640 on 1600 x 900 that is 900 / 640 =
  // 1.40625, so the width is 1350 and (1600 - 1350) / 2 = 125 is left on each side. An odd
  // leftover of 51 gives 25.
  for (const auto& c : cases) {
    const Letterbox box(c.frameW, c.frameH, c.outputW, c.outputH, c.outputW, c.outputH);
    EXPECT_EQ(box.destination(), c.destination) << c.what;
    EXPECT_EQ(box.hasBars(), c.bars) << c.what;
  }
}

TEST(Letterbox, MapsWindowPointsBackToFramePixels) {
  // 1280 x 720 shown full screen on 1024 x 768: scale 0.8, 96 pixels of bar above.
  const Letterbox box(1280, 720, 1024, 768, 1024, 768);
  EXPECT_DOUBLE_EQ(box.frameX(0), 0);
  EXPECT_DOUBLE_EQ(box.frameY(96), 0);
  // 512 / 0.8 = 640; for y the bar goes first: (384 - 96) / 0.8 = 360.
  EXPECT_DOUBLE_EQ(box.frameX(512), 640);
  EXPECT_DOUBLE_EQ(box.frameY(384), 360);
  EXPECT_DOUBLE_EQ(box.frameX(1024), 1280);
  EXPECT_DOUBLE_EQ(box.frameY(672), 720);
  // On the bars: outside the frame, so nothing on the stage takes it.
  EXPECT_LT(box.frameY(10), 0);
  EXPECT_GT(box.frameY(700), 720);
}

TEST(Letterbox, HighDensityWindowsCountPointsInWindowUnits) {
  // A 640 x 360 window drawn with 1280 x 720 pixels: a point in window units is two pixels.
  const Letterbox box(1280, 720, 640, 360, 1280, 720);
  EXPECT_EQ(box.destination(), (PixelRect{0, 0, 1280, 720}));
  EXPECT_DOUBLE_EQ(box.frameX(320), 640);
  EXPECT_DOUBLE_EQ(box.frameY(90), 180);
}

TEST(Letterbox, EmptySizesMapWithoutDividingByZero) {
  for (const Letterbox& box : {Letterbox(0, 0, 100, 100, 100, 100), Letterbox(100, 100, 0, 0, 0, 0),
                               Letterbox(100, 100, 0, 0, 100, 100)}) {
    EXPECT_TRUE(std::isfinite(box.frameX(50)));
    EXPECT_TRUE(std::isfinite(box.frameY(50)));
  }
}

}  // namespace
}  // namespace quintara::backend
