/*
 * Builds small node trees, renders them into a 200 x 120 frame and compares chosen pixels with
 * values worked out by hand. Each test hangs its nodes under `scene.root`, calls `scene.render()`
 * and reads the frame back through `scene.at`, so a change to the tree is checked only after
 * another render. Most probes sit just inside or just outside an expected edge, which makes an
 * error of one pixel visible. Some tests also read the statistics of the last render or a node's
 * raster cache, to check how the pixels came about and not only their colour.
 */
#include "runtime/Compositor.h"

#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "runtime/Bitmap.h"
#include "runtime/Graphics.h"
#include "runtime/Picture.h"
#include "runtime/RasterCache.h"
#include "runtime/TextField.h"

namespace quintara::runtime {
namespace {

using test::kBlack;
using test::kRed;
using test::near;
using test::Scene;

// The rect starts at the node's own origin and the offset is in the node's position, so scale,
// rotation and clip rects set on the node are measured from the rect's corner. The fill is left
// open; the tests rely on it being painted without an `endFill`.
Node::Ptr redRect(double x, double y, double width, double height) {
  auto node = Node::create("rect");
  node->setPosition(x, y);
  node->graphics().beginFill(0xFF0000);
  node->graphics().drawRect(0, 0, width, height);
  return node;
}

class CompositorPixels : public testing::Test {
 protected:
  Scene scene{200, 120};
};

TEST_F(CompositorPixels, RectLandsOnItsPixels) {
  scene.root->addChild(redRect(10, 20, 30, 40));
  scene.render();
  // Edges are half open: x runs from 10 to 10 + 30 - 1 = 39 and y from 20 to 20 + 40 - 1 = 59.
  // Each black probe below is one step away from a red edge pixel.
  EXPECT_EQ(scene.at(10, 20), kRed);
  EXPECT_EQ(scene.at(39, 59), kRed);
  EXPECT_EQ(scene.at(9, 20), kBlack);
  EXPECT_EQ(scene.at(10, 19), kBlack);
  EXPECT_EQ(scene.at(40, 59), kBlack);
  EXPECT_EQ(scene.at(39, 60), kBlack);
}

TEST_F(CompositorPixels, AlphaMultipliesDownTheTree) {
  auto half = Node::create();
  half->setAlpha(0.5);
  auto rect = half->addChild(redRect(0, 0, 10, 10));
  auto quarter = half->addChild(redRect(20, 0, 10, 10));
  quarter->setAlpha(0.5);
  scene.root->addChild(half);
  scene.render();
  // Half of 255 is 127.5, about 0x80; the second rect has 0.5 x 0.5 = 0.25, and 63.75 is about
  // 0x40. `near` leaves room for the rounding.
  EXPECT_TRUE(near(scene.at(5, 5), 0xFF800000u)) << std::hex << scene.at(5, 5);
  EXPECT_TRUE(near(scene.at(25, 5), 0xFF400000u)) << std::hex << scene.at(25, 5);
}

TEST_F(CompositorPixels, ClipRectCutsTheNodeAndItsChildren) {
  auto masked = redRect(10, 10, 40, 40);
  // The clip is in the node's own coordinates: from the node at 10 it ends at 10 + 20 = 30, so 29
  // is the last red pixel. The child would cover x 40 to 50, which is why 45 is probed.
  masked->setClipRect(Rect{0, 0, 20, 20});
  masked->addChild(redRect(30, 0, 10, 10));  // wholly outside the clip
  scene.root->addChild(masked);
  scene.render();
  EXPECT_EQ(scene.at(29, 29), kRed);
  EXPECT_EQ(scene.at(30, 15), kBlack);
  EXPECT_EQ(scene.at(15, 30), kBlack);
  EXPECT_EQ(scene.at(45, 15), kBlack);
}

TEST_F(CompositorPixels, ClipRectFollowsTheScale) {
  auto reel = Node::create("reel");
  reel->setScale(2);
  reel->setClipRect(Rect{0, 0, 10, 10});
  // The child covers y 5 to 25 in the reel and the clip ends it at 10. Doubled, the visible part
  // is y 10 to 20 and x 0 to 20, hence red from row 10 to row 19.
  reel->addChild(redRect(0, 5, 20, 20));  // a symbol half out of its window
  scene.root->addChild(reel);
  scene.render();
  EXPECT_EQ(scene.at(0, 9), kBlack);
  EXPECT_EQ(scene.at(0, 10), kRed);
  EXPECT_EQ(scene.at(19, 19), kRed);
  EXPECT_EQ(scene.at(20, 19), kBlack);
  EXPECT_EQ(scene.at(19, 20), kBlack);
}

// A picture cut to a rounded frame: the corners outside the arcs stay clear, scaled or not.
TEST_F(CompositorPixels, RoundedClipCutsTheCornersAlongItsArcs) {
  // The scene is shared by both passes, so the earlier frame must be removed first. The order of
  // the scales matters too: the bounds check after the loop reads the frame of the last pass, 40 x
  // 2 = 80 wide.
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    scene.root->removeChildren();
    auto frame = Node::create("frame");
    frame->setPosition(10, 10);
    frame->setScale(scale);
    frame->setClipRect(Rect{0, 0, 40, 40});
    frame->setClipCornerRadius(10);
    // The child reaches 5 beyond the clip on each side, so whatever is black within its area was
    // cut by the clip.
    frame->addChild(redRect(-5, -5, 50, 50));
    scene.root->addChild(frame);
    scene.render();
    // Maps a point in the frame's own coordinates to a device pixel: 38.5 at scale 2 gives 10 + 77
    // = 87. A point at 1,1 is about 12.7 from the arc's centre at 10,10, more than the radius of
    // 10, so it lies outside the arc.
    const auto at = [&](double x, double y) {
      return scene.at(static_cast<int>(10 + x * scale), static_cast<int>(10 + y * scale));
    };
    EXPECT_EQ(at(20, 20), kRed);
    EXPECT_EQ(at(20, 0.5), kRed) << "the straight edges are kept";
    EXPECT_EQ(at(0.5, 20), kRed);
    for (const auto& corner : {std::pair{1.0, 1.0}, {38.5, 1.0}, {1.0, 38.5}, {38.5, 38.5}}) {
      EXPECT_EQ(at(corner.first, corner.second), kBlack) << corner.first << "," << corner.second;
    }
    EXPECT_EQ(at(41, 20), kBlack) << "and the rectangle still cuts";
  }
  // Bounds and input keep the rectangle.
  EXPECT_EQ(scene.root->childAt(0)->bounds(), (Rect{10, 10, 80, 80}));
}

// Four ways to vanish: hidden itself, hidden through its parent, alpha zero and a scale of zero.
// The statistics must show that such nodes are skipped, not merely drawn without effect.
TEST_F(CompositorPixels, InvisibleNodesAreNotDrawn) {
  auto hidden = scene.root->addChild(redRect(0, 0, 10, 10));
  hidden->setVisible(false);
  auto parent = scene.root->addChild(Node::create());
  parent->setVisible(false);
  parent->addChild(redRect(20, 0, 10, 10));
  auto transparent = scene.root->addChild(redRect(40, 0, 10, 10));
  transparent->setAlpha(0);
  auto flat = scene.root->addChild(redRect(60, 0, 10, 10));
  flat->setScaleY(0);
  scene.render();
  EXPECT_EQ(test::inkColumns(scene.frame, 0, 120).width(), 0);
  EXPECT_EQ(scene.stats().nodesDrawn, 0u);

  // The child itself was never hidden, so showing the parent is enough to bring it back.
  parent->setVisible(true);
  scene.render();
  EXPECT_EQ(scene.at(25, 5), kRed);
}

TEST_F(CompositorPixels, ScaleRastersAtTheDeviceScaleWithoutResampling) {
  auto screen = Node::create("screen");
  screen->setScale(1.125);
  auto rect = screen->addChild(redRect(8, 0, 64, 64));
  scene.root->addChild(screen);
  scene.render();
  // 8 x 1.125 = 9 and 72 x 1.125 = 81: whole pixels, so the edges are hard.
  EXPECT_EQ(scene.at(8, 10), kBlack);
  EXPECT_EQ(scene.at(9, 10), kRed);
  EXPECT_EQ(scene.at(80, 71), kRed);
  EXPECT_EQ(scene.at(81, 10), kBlack);
  EXPECT_EQ(scene.at(10, 72), kBlack);
  const RasterCache* raster = rect->rasterCache();
  ASSERT_NE(raster, nullptr);
  // Exact comparison is fine here because 1.125 has an exact binary representation. The raster is
  // 64 x 1.125 = 72 pixels wide, the size on the device and not the size in the node.
  EXPECT_EQ(raster->scaleX(), 1.125);
  EXPECT_EQ(raster->width(), 72);
  EXPECT_EQ(raster->height(), 72);
}

TEST_F(CompositorPixels, RotatedNodeIsDrawnThroughItsTransform) {
  auto bar = scene.root->addChild(redRect(50, 10, 40, 10));
  bar->setRotation(90);  // clockwise: now covers x 40..50, y 10..50
  scene.render();
  // A quarter turn takes a local point x,y to 50 - y, 10 + x. The black probes at 55 and 70 lie
  // where the bar would be without the rotation, and the one at y 55 lies past its far end.
  EXPECT_EQ(scene.at(45, 30), kRed);
  EXPECT_EQ(scene.at(55, 15), kBlack);
  EXPECT_EQ(scene.at(70, 15), kBlack);
  EXPECT_EQ(scene.at(45, 55), kBlack);
  EXPECT_EQ(scene.stats().transformed, 1u);
}

TEST_F(CompositorPixels, RotatedClipCutsAlongItsEdges) {
  auto window = Node::create();
  window->setPosition(100, 10);
  window->setRotation(45);
  window->setClipRect(Rect{0, 0, 40, 40});
  window->addChild(redRect(-50, -50, 200, 200));
  scene.root->addChild(window);
  scene.render();
  // The diamond's top corner is at 100,10 and it widens by one pixel to each side per row. At y 15
  // it spans only about x 95 to 105, so 80 and 120 are outside.
  EXPECT_EQ(scene.at(100, 40), kRed);   // inside the diamond
  EXPECT_EQ(scene.at(80, 15), kBlack);  // inside its bounding box only
  EXPECT_EQ(scene.at(120, 15), kBlack);
}

TEST_F(CompositorPixels, TranslucentBackgroundAndStagesOwnTransform) {
  scene.root->setPosition(5, 5);
  scene.root->addChild(redRect(0, 0, 5, 5));
  // Calls the compositor directly to pass a background of its own. The untouched pixel must come
  // out as plain zero, and the rect at the root's 0,0 must land at 5,5 because the root's own
  // position counts.
  scene.compositor.render(*scene.root, scene.frame, 0x00000000u);
  EXPECT_EQ(scene.at(0, 0), 0u);
  EXPECT_EQ(scene.at(5, 5), kRed);
}

// ----- text and pictures

TEST_F(CompositorPixels, TextIsDrawnAtTheDeviceScale) {
  TextFormat format;
  format.size = 20;
  format.color = 0xFFFFFF;
  auto label = TextField::create();
  label->setDefaultTextFormat(format);
  label->setAutoSize(TextAutoSize::Left);
  label->setText("WWWW");
  auto screen = scene.root->addChild(Node::create());
  screen->addChild(label);
  scene.render();
  const test::InkSpan one = test::inkColumns(scene.frame, 0, 120);
  EXPECT_NEAR(one.width(), label->textWidth(), 3);

  screen->setScale(1.125);
  scene.render();
  const test::InkSpan scaled = test::inkColumns(scene.frame, 0, 120);
  // Compared with the ink of the first render, not with `textWidth`, so the gap between measured
  // text and visible ink does not add to the error. The raster's scale then shows that the text
  // was rastered anew at 1.125, not stretched.
  EXPECT_NEAR(scaled.width(), 1.125 * one.width(), 2);
  EXPECT_EQ(label->rasterCache()->scaleX(), 1.125);
}

TEST_F(CompositorPixels, FormattedTextShowsItsColours) {
  TextFormat format;
  format.size = 30;
  format.bold = true;
  auto label = TextField::create();
  label->setDefaultTextFormat(format);
  label->setAutoSize(TextAutoSize::Left);
  label->setHtmlText("<font color='#FF0000'>MM</font><font color='#0000FF'>MM</font>");
  scene.root->addChild(label);
  scene.render();
  const double middle = label->boxWidth() / 2;
  int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      const auto p = scene.at(x, y);
      // Only clearly coloured pixels count; the mixed ones at soft glyph edges fall between the
      // thresholds. That is what allows an exact zero for each colour on the wrong side.
      const bool red = test::redOf(p) > 200 && test::blueOf(p) < 30;
      const bool blue = test::blueOf(p) > 200 && test::redOf(p) < 30;
      (x < middle ? redLeft : redRight) += red;
      (x < middle ? blueLeft : blueRight) += blue;
    }
  }
  EXPECT_GT(redLeft, 50);
  EXPECT_GT(blueRight, 50);
  EXPECT_EQ(redRight, 0);
  EXPECT_EQ(blueLeft, 0);
}

TEST_F(CompositorPixels, AlignmentPlacesTheTextInItsBox) {
  TextFormat format;
  format.size = 16;
  format.color = 0xFFFFFF;
  for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    format.align = align;
    auto label = TextField::create();
    label->setDefaultTextFormat(format);
    label->setBoxSize(180, 30);
    label->setText("Noble");
    // The previous label must go, or its ink would widen the measured span.
    scene.root->removeChildren();
    scene.root->addChild(label);
    scene.render();
    const test::InkSpan ink = test::inkColumns(scene.frame, 0, 30);
    if (align == TextAlign::Left) {
      EXPECT_NEAR(ink.first, TextField::kGutter, 2);
    } else if (align == TextAlign::Center) {
      EXPECT_NEAR(ink.centre(), 90, 2);
    } else {
      // `last` is the last column with ink, so one is added to get the right edge to compare with
      // the box less its gutter.
      EXPECT_NEAR(ink.last + 1, 180 - TextField::kGutter, 2);
    }
  }
}

TEST_F(CompositorPixels, BitmapShowsItsPictureWithOrWithoutSmoothing) {
  auto picture =
      std::make_shared<const Picture>(2, 1, std::vector<std::uint32_t>{0xFFFFFFFFu, kBlack});
  auto bitmap = Bitmap::create(picture, "avatar");
  bitmap->setSize(40, 20);
  bitmap->setSmoothing(false);
  scene.root->addChild(bitmap);
  scene.render();
  // Two source pixels over 40 columns give each 20: white ends at 19 and black starts at 20.
  EXPECT_EQ(scene.at(19, 10), 0xFFFFFFFFu);
  EXPECT_EQ(scene.at(20, 10), kBlack);
  EXPECT_EQ(bitmap->width(), 40);

  bitmap->setSmoothing(true);
  scene.render();
  // Column 20 lies midway between the centres of the two stretched pixels, so smoothing gives a
  // grey near half. The wide limits rule out plain white and black without fixing the filter's
  // exact result.
  const int middle = test::greenOf(scene.at(20, 10));
  EXPECT_GT(middle, 40);
  EXPECT_LT(middle, 215);
}

}  // namespace
}  // namespace quintara::runtime
