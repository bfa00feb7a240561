/*
 * Checks what a `Graphics` records and what it looks like once drawn. A table of drawings is
 * compared with expected bounds without rendering anything, two tests follow the change
 * notifications and a node's content version, and the rest render a single shape node and probe
 * its pixels. Drawing calls depend on their order: a fill or line style applies to the figures
 * that come after it.
 */
#include "runtime/Graphics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "runtime/Picture.h"

namespace quintara::runtime {
namespace {

using test::alphaOf;
using test::blueOf;
using test::greenOf;
using test::kBlack;
using test::kRed;
using test::redOf;
using test::Scene;

// `what` also becomes part of the test's name through `caseName`, so two labels must not turn into
// the same name.
struct BoundsCase {
  const char* what;
  std::function<void(Graphics&)> draw;
  Rect expected;
};

// GoogleTest finds this overload through the namespace of `BoundsCase` and prints the label in
// messages; without it the parameter would appear as raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) {
  *os << c.what;
}

class GraphicsBounds : public testing::TestWithParam<BoundsCase> {};

std::string caseName(const testing::TestParamInfo<BoundsCase>& info) {
  std::string name;
  for (const char* c = info.param.what; *c != 0; ++c) {
    // GoogleTest accepts only letters, digits and underscores here, so "two figures" becomes
    // `two_figures`. The cast is needed because `isalnum` is undefined for negative values, which
    // a plain `char` can hold.
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

TEST_P(GraphicsBounds, CoverWhatIsDrawn) {
  Graphics g;
  GetParam().draw(g);
  const Rect b = g.bounds();
  const Rect& e = GetParam().expected;
  EXPECT_NEAR(b.x, e.x, 1e-9) << GetParam().what;
  EXPECT_NEAR(b.y, e.y, 1e-9) << GetParam().what;
  EXPECT_NEAR(b.width, e.width, 1e-9) << GetParam().what;
  EXPECT_NEAR(b.height, e.height, 1e-9) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GraphicsBounds,
    testing::Values(
        BoundsCase{"nothing", [](Graphics&) {}, Rect{}},
        BoundsCase{"rect", [](Graphics& g) { g.drawRect(10, 20, 30, 40); }, Rect{10, 20, 30, 40}},
        BoundsCase{"rect of negative size", [](Graphics& g) { g.drawRect(10, 10, -5, 5); },
                   Rect{5, 10, 5, 5}},
        BoundsCase{"stroke reaches half its width out",
                   [](Graphics& g) {
                     // Half of the width of 4 lies outside the path: the box starts at -2 and is
                     // 10 + 2 + 2 = 14 wide.
                     g.lineStyle(4, 0xFFFFFF);
                     g.drawRect(0, 0, 10, 10);
                   },
                   Rect{-2, -2, 14, 14}},
        BoundsCase{"stroke set after the shape does not count",
                   [](Graphics& g) {
                     g.drawRect(0, 0, 10, 10);
                     g.lineStyle(4, 0xFFFFFF);
                   },
                   Rect{0, 0, 10, 10}},
        BoundsCase{"circle", [](Graphics& g) { g.drawCircle(50, 50, 10); }, Rect{40, 40, 20, 20}},
        BoundsCase{"two figures",
                   [](Graphics& g) {
                     // The ellipse is given by its box, 0,0 to 10,4, not by its centre. Joined
                     // with the box from 20,30 to 30,40 it gives 30 x 40 from the origin.
                     g.drawEllipse(0, 0, 10, 4);
                     g.drawRoundRect(20, 30, 10, 10, 3);
                   },
                   Rect{0, 0, 30, 40}},
        BoundsCase{"stroked horizontal line",
                   [](Graphics& g) {
                     // The box grows by half the width at the ends too: x from -1 to 101, which is
                     // 102 wide, and y from 4 to 6.
                     g.lineStyle(2, 0);
                     g.moveTo(0, 5);
                     g.lineTo(100, 5);
                   },
                   Rect{-1, 4, 102, 2}},
        BoundsCase{"curve inside its control points",
                   [](Graphics& g) {
                     // The curve itself rises only to 2 x 0.5 x 0.5 x -60 = -30. The expected -40
                     // is two thirds of the control point's -60, where the control points of the
                     // equivalent cubic lie. The bounds contain the curve but are not tight.
                     g.moveTo(0, 0);
                     g.curveTo(50, -60, 100, 0);
                   },
                   Rect{0, -40, 100, 40}},
        BoundsCase{"picture",
                   [](Graphics& g) {
                     // The bounds come from the destination rectangle, not from the picture's own
                     // size of 1 x 1.
                     g.drawPicture(
                         std::make_shared<const Picture>(1, 1, std::vector<std::uint32_t>{0}),
                         {5, 6, 7, 8});
                   },
                   Rect{5, 6, 7, 8}}),
    caseName);

TEST(Graphics, EveryChangeNotifiesAndClearForgetsEverything) {
  int changes = 0;
  // The callback counts through a reference, so `changes` must outlive `g`. Each of the three
  // calls below notifies once, `endFill` included, though it draws nothing itself.
  Graphics g([&] { ++changes; });
  g.beginFill(0xFF0000);
  g.drawRect(0, 0, 10, 10);
  g.endFill();
  EXPECT_EQ(changes, 3);
  EXPECT_FALSE(g.empty());
  g.clear();
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(g.empty());
  EXPECT_TRUE(g.bounds().empty());
  g.clear();  // nothing left to forget
  EXPECT_EQ(changes, 4);
}

TEST(Graphics, DrawingOnANodeBumpsItsContentVersion) {
  auto node = Node::create();
  EXPECT_FALSE(node->hasContent());
  const auto version = node->contentVersion();
  // No fill or line is set, yet the rect still counts as content with bounds, and the version must
  // move on.
  node->graphics().drawRect(0, 0, 5, 5);
  EXPECT_GT(node->contentVersion(), version);
  EXPECT_TRUE(node->hasContent());
  EXPECT_EQ(node->contentBounds(), (Rect{0, 0, 5, 5}));
}

// ----- pixels

class GraphicsPixels : public testing::Test {
 protected:
  // The node is made on the first call and reused afterwards, so successive `shape()` calls in a
  // test add to one drawing.
  Graphics& shape() {
    if (!node) {
      node = Node::create("shape");
      scene.root->addChild(node);
    }
    return node->graphics();
  }
  Scene scene{120, 60};
  Node::Ptr node;
};

TEST_F(GraphicsPixels, InnerFigureCutsAHole) {
  shape().beginFill(0xFF0000);
  shape().drawRect(0, 0, 40, 40);
  // Both rects belong to one fill, and the area inside both, from 10 to 30, is left out. Ending
  // the fill between them would make two separate figures.
  shape().drawRect(10, 10, 20, 20);
  shape().endFill();
  scene.render();
  EXPECT_EQ(scene.at(5, 5), kRed);
  EXPECT_EQ(scene.at(20, 20), kBlack);
  EXPECT_EQ(scene.at(35, 35), kRed);
}

TEST_F(GraphicsPixels, RoundedCornersStayEmpty) {
  shape().beginFill(0xFF0000);
  shape().drawRoundRect(0, 0, 40, 40, 10);
  scene.render();
  EXPECT_EQ(scene.at(0, 0), kBlack);
  EXPECT_EQ(scene.at(39, 39), kBlack);
  // The middles of the top and left edges are still filled, so the rounding takes away only the
  // corners.
  EXPECT_EQ(scene.at(20, 0), kRed);
  EXPECT_EQ(scene.at(0, 20), kRed);
}

TEST_F(GraphicsPixels, StrokeWithoutFillLeavesTheInsideEmpty) {
  shape().lineStyle(4, 0x00FF00);
  shape().drawRect(10, 10, 20, 20);
  scene.render();
  // The line is centred on the edge at x 10 and covers 8 to 12. The middle of the rect is 10 away
  // from each edge, well clear of it.
  EXPECT_EQ(scene.at(10, 20), 0xFF00FF00u);
  EXPECT_EQ(scene.at(20, 20), kBlack);
}

TEST_F(GraphicsPixels, EachFillKeepsItsColour) {
  shape().beginFill(0xFF0000);
  shape().drawRect(0, 0, 10, 10);
  // A new fill may start without ending the one before; the first rect stays red. Half of 255 in
  // blue over black gives about 0x80.
  shape().beginFill(0x0000FF, 0.5);
  shape().drawRect(20, 0, 10, 10);
  shape().endFill();
  shape().drawRect(40, 0, 10, 10);  // no fill
  scene.render();
  EXPECT_EQ(scene.at(5, 5), kRed);
  EXPECT_TRUE(test::near(scene.at(25, 5), 0xFF000080u));
  EXPECT_EQ(scene.at(45, 5), kBlack);
}

TEST_F(GraphicsPixels, LinearGradientRunsFromStartToEnd) {
  shape().beginGradientFill(
      Gradient::linear({0, 0}, {100, 0}, {{0, 0xFF0000, 1}, {1, 0x0000FF, 1}}));
  shape().drawRect(0, 0, 100, 20);
  scene.render();
  const auto left = scene.at(1, 10);
  const auto middle = scene.at(50, 10);
  const auto right = scene.at(98, 10);
  // At column 1 red has lost only about 1.5 per cent, and halfway both colours are near 127. The
  // limits leave room for rounding.
  EXPECT_GT(redOf(left), 240);
  EXPECT_LT(blueOf(left), 15);
  EXPECT_NEAR(redOf(middle), 127, 6);
  EXPECT_NEAR(blueOf(middle), 127, 6);
  EXPECT_GT(blueOf(right), 240);
}

TEST_F(GraphicsPixels, RadialGradientFadesOutward) {
  shape().beginGradientFill(Gradient::radial({30, 30}, 25, {{0, 0xFFFFFF, 1}, {1, 0xFFFFFF, 0}}));
  shape().drawCircle(30, 30, 25);
  scene.render();
  EXPECT_GT(greenOf(scene.at(30, 30)), 245);
  // This point is about 23 from the centre of a radius of 25, so some 8 per cent of the white
  // remains, around 20 of 255. The last check compares distances of about 12 and 20, to show that
  // the fade is gradual.
  EXPECT_LT(greenOf(scene.at(30, 53)), 40);
  EXPECT_GT(greenOf(scene.at(30, 42)), greenOf(scene.at(30, 50)));
}

TEST_F(GraphicsPixels, HairlineIsOneDevicePixelAtAnyScale) {
  scene.root->setScale(3);
  shape().lineStyle(0, 0xFFFFFF);
  shape().moveTo(10, 0);
  shape().lineTo(10, 15);
  scene.render();
  // At scale 3 the line runs from row 0 to 45 at x 30, so the measured rows lie within it. Its
  // centre falls on a pixel boundary and may touch two columns, hence a width of 1 or 2; a width
  // that grew with the scale would exceed that.
  const test::InkSpan ink = test::inkColumns(scene.frame, 5, 40);
  EXPECT_GE(ink.width(), 1);
  EXPECT_LE(ink.width(), 2);
  EXPECT_NEAR(ink.centre(), 30, 1.5);
}

TEST_F(GraphicsPixels, PictureIsStretchedOntoItsRectangle) {
  auto picture =
      std::make_shared<const Picture>(2, 1, std::vector<std::uint32_t>{kRed, 0xFF0000FFu});
  // Each of the two source pixels covers 20 columns, and with the last argument false the step
  // between 19 and 20 is sharp. The rectangle ends at 40, so 39 is the last painted column and
  // must be fully opaque.
  shape().drawPicture(picture, {0, 0, 40, 10}, false);
  scene.render();
  EXPECT_EQ(scene.at(1, 5), kRed);
  EXPECT_EQ(scene.at(19, 5), kRed);
  EXPECT_EQ(scene.at(20, 5), 0xFF0000FFu);
  EXPECT_EQ(scene.at(39, 5), 0xFF0000FFu);
  EXPECT_EQ(scene.at(40, 5), kBlack);
  EXPECT_EQ(alphaOf(scene.at(39, 9)), 255);
}

}  // namespace
}  // namespace quintara::runtime
