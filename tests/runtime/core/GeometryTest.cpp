/*
 * Pins down the order and direction of matrix operations with small worked points, and how
 * rectangles treat edges and empty sizes. Exact comparison serves where the results come out
 * whole, a tolerance where rotation or inversion rounds.
 */
#include "runtime/Geometry.h"

#include <gtest/gtest.h>

namespace quintara::runtime {
namespace {

TEST(Matrix, ComposeScalesThenRotatesClockwiseThenTranslates) {
  const Matrix m = Matrix::compose(10, 20, 2, 3, 90);
  // (1, 0) scaled to (2, 0), turned a quarter clockwise on screen (y down) to (0, 2).
  EXPECT_EQ(m.apply(Point{1, 0}), (Point{10, 22}));
  // (0, 1) is scaled to (0, 3), turned to (-3, 0), then moved to (7, 20).
  EXPECT_EQ(m.apply(Point{0, 1}), (Point{7, 20}));
  // A quarter turn does not count as aligned, since it swaps the axes; a half turn keeps them.
  EXPECT_TRUE(m.isAxisAligned() == false);
  EXPECT_TRUE(Matrix::compose(0, 0, 2, 2, 180).isAxisAligned());
}

TEST(Matrix, ProductAppliesTheRightOperandFirst) {
  const Matrix parent = Matrix::compose(100, 0, 2, 2, 0);
  const Matrix child = Matrix::translation(5, 5);
  // The child first moves (1, 1) to (6, 6), then the parent gives 2 * 6 + 100 = 112 and 12. The
  // other order would give (107, 7).
  EXPECT_EQ((parent * child).apply(Point{1, 1}), (Point{112, 12}));
}

TEST(Matrix, InverseUndoesTheTransform) {
  const Matrix cases[] = {Matrix::compose(3, -4, 1.125, 1.125, 0),
                          Matrix::compose(-50, 7, 0.5, 2, 30), Matrix::compose(0, 0, -1, 1, 270)};
  for (const Matrix& m : cases) {
    const Point p = m.inverted().apply(m.apply(Point{12.5, -3}));
    EXPECT_NEAR(p.x, 12.5, 1e-9);
    EXPECT_NEAR(p.y, -3, 1e-9);
  }
}

TEST(Matrix, SingularInverseHitsNothing) {
  // A zero x scale squeezes the plane onto the line x = 10, so no true inverse exists; the result
  // must fall outside even a huge rectangle.
  const Matrix flat = Matrix::compose(10, 10, 0, 1, 0);
  const Point p = flat.inverted().apply(Point{10, 10});
  EXPECT_FALSE((Rect{-1e9, -1e9, 2e9, 2e9}.contains(p)));
}

TEST(Matrix, RectBoundsOfARotatedRect) {
  // The corners land at (0, 0), (7.07, 7.07), (0, 14.14) and (-7.07, 7.07), and the result
  // encloses them.
  const Rect r = Matrix::compose(0, 0, 1, 1, 45).apply(Rect{0, 0, 10, 10});
  EXPECT_NEAR(r.x, -7.0710678, 1e-6);
  EXPECT_NEAR(r.y, 0, 1e-9);
  EXPECT_NEAR(r.width, 14.142135, 1e-5);
  EXPECT_NEAR(r.height, 14.142135, 1e-5);
  // A mirror keeps a positive size.
  EXPECT_EQ(Matrix::compose(0, 0, -2, 1, 0).apply(Rect{1, 0, 3, 4}), (Rect{-8, 0, 6, 4}));
}

TEST(Rect, UnionAndIntersectionIgnoreEmptyRects) {
  const Rect a{0, 0, 10, 10};
  // Zero width makes a rectangle empty whatever its height, so its position must not stretch the
  // union.
  EXPECT_EQ(a.united(Rect{20, 5, 0, 50}), a);
  EXPECT_EQ((Rect{}.united(a)), a);
  EXPECT_EQ(a.united(Rect{5, -5, 10, 10}), (Rect{0, -5, 15, 15}));
  EXPECT_EQ(a.intersected(Rect{5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
  EXPECT_TRUE(a.intersected(Rect{10, 0, 5, 5}).empty());
}

// With the right and bottom edges left out, a point on the border of two adjoining rectangles
// belongs to just one of them.
TEST(Rect, ContainsTheLeftAndTopEdgesOnly) {
  const Rect r{0, 0, 10, 10};
  EXPECT_TRUE(r.contains({0, 0}));
  EXPECT_FALSE(r.contains({10, 5}));
  EXPECT_FALSE(r.contains({5, 10}));
}

}  // namespace
}  // namespace quintara::runtime
