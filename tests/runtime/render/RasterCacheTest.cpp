/*
 * Checks when a node's cached raster is reused, when it is made again, and what it reports about
 * its size and opacity. The fixture renders a small scene once, then its tests change something,
 * render again and read how many rasters that frame needed. The other tests mostly fill a cache
 * directly from a node, without a compositor. A raster belongs to a content version and a pair of
 * scales, and a change in either makes it stale.
 */
#include "runtime/RasterCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RenderTestSupport.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::runtime {
namespace {

using test::kBlack;
using test::kRed;
using test::Scene;

// A node with a red square and a label under one container, rendered once.
class RasterCacheInvalidation : public testing::Test {
 protected:
  RasterCacheInvalidation() {
    screen = scene.root->addChild(Node::create("screen"));
    square = screen->addChild(Node::create("square"));
    square->graphics().beginFill(0xFF0000);
    square->graphics().drawRect(0, 0, 20, 20);
    label = TextField::create("label");
    label->setText("100");
    label->setY(40);
    screen->addChild(label);
    // This first frame fills both caches, so the counts the tests read afterwards come only from
    // their own changes.
    scene.render();
  }

  // Renders another frame and returns the rasters made in that frame alone, not a running total.
  // Every call therefore also brings the caches up to date.
  std::uint64_t rasterised() {
    scene.render();
    return scene.stats().rasterised;
  }

  Scene scene{160, 100};
  Node::Ptr screen;
  Node::Ptr square;
  TextField::Ptr label;
};

TEST_F(RasterCacheInvalidation, FirstFrameRastersEachNodeOnceThenReuses) {
  EXPECT_EQ(square->rasterCache()->rasterisations(), 1u);
  EXPECT_EQ(label->rasterCache()->rasterisations(), 1u);
  EXPECT_EQ(rasterised(), 0u);
  // The root and the screen container have no drawing of their own, so only the square and the
  // label count, and reused rasters still count as drawn.
  EXPECT_EQ(scene.stats().nodesDrawn, 2u);
}

TEST_F(RasterCacheInvalidation, MovingFadingOrReorderingRastersNothing) {
  const auto version = square->contentVersion();
  square->setPosition(50, 30);
  screen->setX(7);
  label->setAlpha(0.5);
  screen->setChildIndex(*label, 0);
  EXPECT_EQ(rasterised(), 0u);
  EXPECT_EQ(square->contentVersion(), version);
  // The square's own x of 50 plus the screen's 7 puts its corner at 57. Pixel (7, 0) would be red
  // had the square stayed at its old place within the moved screen.
  EXPECT_EQ(scene.at(57, 30), kRed);
  EXPECT_EQ(scene.at(7, 0), kBlack);
}

TEST_F(RasterCacheInvalidation, ChangingTheDrawingRastersThatNodeAgain) {
  const auto version = square->contentVersion();
  // Nothing clears the old drawing: the blue square is added over the red one and hides it. The
  // version rises with the drawing calls, before any frame is rendered.
  square->graphics().beginFill(0x0000FF);
  square->graphics().drawRect(0, 0, 20, 20);
  EXPECT_GT(square->contentVersion(), version);
  EXPECT_EQ(rasterised(), 1u);
  EXPECT_EQ(scene.at(5, 5), 0xFF0000FFu);
  EXPECT_EQ(square->rasterCache()->rasterisations(), 2u);
  EXPECT_EQ(label->rasterCache()->rasterisations(), 1u);
}

TEST_F(RasterCacheInvalidation, ChangingTheTextRastersTheLabelOnlyWhenItDiffers) {
  label->setText("100");
  EXPECT_EQ(rasterised(), 0u);
  label->setText("200");
  EXPECT_EQ(rasterised(), 1u);
  EXPECT_EQ(label->rasterCache()->rasterisations(), 2u);
}

TEST_F(RasterCacheInvalidation, ANewDeviceScaleRastersAgainOnce) {
  screen->setScale(1.125);
  // The scale is set on the parent, yet both children need new rasters, because what counts is the
  // final scale on the device.
  EXPECT_EQ(rasterised(), 2u);
  EXPECT_EQ(square->rasterCache()->width(), 23);  // ceil(20 x 1.125)
  EXPECT_EQ(rasterised(), 0u);
}

TEST_F(RasterCacheInvalidation, NodesOutsideTheFrameWaitUntilTheyShow) {
  auto later = screen->addChild(Node::create("offscreen"));
  later->setX(500);
  later->graphics().beginFill(0x00FF00);
  later->graphics().drawRect(0, 0, 10, 10);
  EXPECT_EQ(rasterised(), 0u);
  // The frame is 160 pixels wide, so at x = 500 the node isn't visible and doesn't even get a
  // cache object. At x = 100 it shows, and is rastered then.
  EXPECT_EQ(later->rasterCache(), nullptr);
  later->setX(100);
  EXPECT_EQ(rasterised(), 1u);
  EXPECT_EQ(scene.at(105, 5), 0xFF00FF00u);
}

TEST(RasterCache, CoversTheScaledBoundsInWholePixels) {
  auto node = Node::create();
  node->graphics().beginFill(0xFFFFFF);
  node->graphics().drawRect(-3.5, 2.25, 10, 4);
  RasterCache cache;
  ASSERT_TRUE(cache.rasterise(*node, 2, 2));
  // Horizontally, -3.5 to 6.5 doubles to -7 to 13, already whole pixels, so the width is 20.
  EXPECT_EQ(cache.left(), -7);
  EXPECT_EQ(cache.top(), 4);
  EXPECT_EQ(cache.width(), 20);
  EXPECT_EQ(cache.height(), 9);  // 4.5 .. 12.5 widened to 4 .. 13
  EXPECT_TRUE(cache.current(node->contentVersion(), 2, 2));
  EXPECT_FALSE(cache.current(node->contentVersion(), 2, 2.5));
  EXPECT_FALSE(cache.current(node->contentVersion() + 1, 2, 2));
  // Coordinates here count from the raster's own top left corner, not from the node's origin.
  EXPECT_EQ(cache.pixel(10, 5), 0xFFFFFFFFu);

  // Too large to cache: refused, and not current.
  node->graphics().drawRect(0, 0, 100000, 10);
  EXPECT_FALSE(cache.rasterise(*node, 1, 1));
  // A refused raster must not leave the earlier one looking valid, or stale content would be
  // shown.
  EXPECT_FALSE(cache.current(node->contentVersion(), 1, 1));
}

// Opacity needs full coverage as well as full alpha. Shifting the rectangle by 0.5 leaves its left
// and right columns half covered, and rounding leaves gaps at the corners, so both fail with an
// opaque fill.
TEST(RasterCache, OnlyARasterWithEveryPixelOpaqueIsOpaque) {
  struct Case {
    const char* name;
    double x;
    double alpha;
    bool rounded;
    bool opaque;
  };
  for (const Case& c :
       {Case{"whole pixels", 0, 1, false, true}, Case{"a translucent fill", 0, 0.99, false, false},
        Case{"an edge between pixels", 0.5, 1, false, false},
        Case{"rounded corners", 0, 1, true, false}}) {
    SCOPED_TRACE(c.name);
    auto node = Node::create();
    node->graphics().beginFill(0x3080C0, c.alpha);
    if (c.rounded) {
      node->graphics().drawRoundRect(c.x, 0, 30, 20, 6);
    } else {
      node->graphics().drawRect(c.x, 0, 30, 20);
    }
    RasterCache cache;
    ASSERT_TRUE(cache.rasterise(*node, 1, 1));
    EXPECT_EQ(cache.opaque(), c.opaque);
  }
}

// The opaque inside of a raster: every pixel in it is opaque, and it keeps most of a panel
// whose edges or corners are soft.
TEST(RasterCache, TheSolidInsideHoldsOnlyOpaquePixelsAndMostOfAPanel) {
  struct Case {
    const char* name;
    std::function<void(Graphics&)> draw;
    // The x1 and y1 ends are exclusive. The box need not be the largest one possible: for the
    // ring, the left side of 4 x 20 pixels is expected although the top bar covers 30 x 4.
    PixelBox solid;  // expected, in raster pixels
  };
  const std::vector<Case> cases = {
      {"whole pixels", [](Graphics& g) { g.drawRect(0, 0, 30, 20); }, {0, 0, 30, 20}},
      {"edges between pixels", [](Graphics& g) { g.drawRect(0.5, 0.5, 30, 20); }, {1, 1, 30, 20}},
      {"rounded corners", [](Graphics& g) { g.drawRoundRect(0, 0, 30, 20, 6); }, {0, 6, 30, 14}},
      {"a translucent fill",
       [](Graphics& g) {
         // Replaces the opaque fill that the loop sets before it calls draw.
         g.beginFill(0x3080C0, 0.5);
         g.drawRect(0, 0, 30, 20);
       },
       {}},
      {"a ring",
       [](Graphics& g) {
         g.drawRect(0, 0, 30, 4);
         g.drawRect(0, 16, 30, 4);
         g.drawRect(0, 4, 4, 12);
         g.drawRect(26, 4, 4, 12);
       },
       {0, 0, 4, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = Node::create();
    node->graphics().beginFill(0x3080C0);
    // For the shape drawn from 0.5 to 30.5 and 0.5 to 20.5, the partly covered outer pixels are
    // cut off, which leaves columns 1 to 29 and rows 1 to 19.
    c.draw(node->graphics());
    RasterCache cache;
    ASSERT_TRUE(cache.rasterise(*node, 1, 1));
    EXPECT_EQ(cache.solid(), c.solid);
    for (int y = cache.solid().y0; y < cache.solid().y1; ++y) {
      for (int x = cache.solid().x0; x < cache.solid().x1; ++x) {
        ASSERT_EQ(cache.pixel(x, y) >> 24, 0xFFu) << x << "," << y;
      }
    }
  }
}

TEST(RasterCache, ContentTooLargeToCacheIsStillDrawn) {
  Scene scene(50, 50);
  auto huge = scene.root->addChild(Node::create());
  huge->graphics().beginFill(0xFF0000);
  huge->graphics().drawRect(0, 0, 20000, 20);
  scene.render();
  EXPECT_EQ(scene.at(25, 10), kRed);
  EXPECT_EQ(scene.at(25, 30), kBlack);
  // Content refused by the cache is drawn straight into the frame and counted as direct, so a size
  // limit costs speed but not the picture.
  EXPECT_EQ(scene.stats().direct, 1u);
}

}  // namespace
}  // namespace quintara::runtime
