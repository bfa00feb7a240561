#pragma once
// Plain value types of the display tree: points, rectangles and 2-D affine matrices.

#include <algorithm>
#include <cmath>

namespace quintara::runtime {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  // The smallest rectangle holding both; an empty rectangle adds nothing.
  Rect united(const Rect& o) const;
  Rect intersected(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty), as display transforms compose.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  // Scale, then rotate (degrees, clockwise on screen), then translate: a node's local transform.
  static Matrix compose(double x, double y, double scaleX, double scaleY, double rotationDeg);

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after other: first other, then this.
  Matrix operator*(const Matrix& other) const;
  // A singular matrix (a zero scale) inverts to one that maps every point to NaN, which no
  // rectangle contains.
  Matrix inverted() const;
  // The bounding box of a transformed rectangle.
  Rect apply(const Rect& r) const;
  bool isAxisAligned() const { return b == 0 && c == 0; }
  bool operator==(const Matrix&) const = default;
};

}  // namespace quintara::runtime
