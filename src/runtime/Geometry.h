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

// A rectangle of whole device pixels: [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(width()) * height(); }
  bool intersects(const PixelBox& o) const {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  bool covers(const PixelBox& o) const {
    return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1;
  }
  PixelBox intersected(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  PixelBox united(const PixelBox& o) const {
    if (empty()) {
      return o;
    }
    if (o.empty()) {
      return *this;
    }
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  bool operator==(const PixelBox&) const = default;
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
