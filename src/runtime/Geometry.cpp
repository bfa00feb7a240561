/*
 * Combines rectangles and builds, multiplies, inverts and applies the matrices that place them.
 * compose() makes a local matrix, operator* chains such matrices, and inverted() gives the way
 * back. Nothing here keeps state; results are returned by value.
 */
#include "runtime/Geometry.h"

#include <limits>
#include <numbers>

namespace quintara::runtime {

Rect Rect::united(const Rect& o) const {
  if (o.empty()) {
    return *this;
  }
  if (empty()) {
    return o;
  }
  const double left = std::min(x, o.x);
  const double top = std::min(y, o.y);
  return {left, top, std::max(right(), o.right()) - left, std::max(bottom(), o.bottom()) - top};
}

Rect Rect::intersected(const Rect& o) const {
  const double left = std::max(x, o.x);
  const double top = std::max(y, o.y);
  const double r = std::min(right(), o.right());
  const double b = std::min(bottom(), o.bottom());
  // Rectangles that only touch share nothing: spans 0 to 10 and 10 to 20 give r = left = 10, so
  // the result is the zero rectangle at the origin.
  if (r <= left || b <= top) {
    return {};
  }
  return {left, top, r - left, b - top};
}

namespace {

// Exact sine and cosine for quarter turns keep axis-aligned nodes axis-aligned.
void sinCos(double degrees, double& s, double& c) {
  // fmod keeps the sign, so a negative angle gets one turn added: -90 becomes 270 and hits the
  // exact case s = -1, c = 0.
  const double turned = std::fmod(degrees, 360.0);
  const double normal = turned < 0 ? turned + 360.0 : turned;
  if (normal == 0) {
    s = 0, c = 1;
  } else if (normal == 90) {
    s = 1, c = 0;
  } else if (normal == 180) {
    s = 0, c = -1;
  } else if (normal == 270) {
    s = -1, c = 0;
  } else {
    const double rad = normal * std::numbers::pi / 180.0;
    s = std::sin(rad);
    c = std::cos(rad);
  }
}

}  // namespace

Matrix Matrix::compose(double x, double y, double scaleX, double scaleY, double rotationDeg) {
  double s = 0;
  double c = 1;
  sinCos(rotationDeg, s, c);
  return {c * scaleX, s * scaleX, -s * scaleY, c * scaleY, x, y};
}

Matrix Matrix::operator*(const Matrix& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Matrix Matrix::inverted() const {
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {0, 0, 0, 0, nan, nan};
  }
  const double ia = d / det;
  const double ib = -b / det;
  const double ic = -c / det;
  const double id = a / det;
  // The translation has to pass through the inverted linear part: scale 2 with tx 10 gives ia 0.5
  // and a new tx of -5.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Matrix::apply(const Rect& r) const {
  if (isAxisAligned()) {
    // The common case: two corners suffice.
    const Point p = apply(Point{r.x, r.y});
    // A negative scale swaps the corners, hence min and abs: with a = -2 and tx = 0, x from 1 to 4
    // maps to -2 and -8, giving left -8 and width 6.
    const Point q = apply(Point{r.right(), r.bottom()});
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)};
  }
  const Point corners[] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}),
                           apply(Point{r.x, r.bottom()}), apply(Point{r.right(), r.bottom()})};
  double left = corners[0].x, top = corners[0].y, right = left, bottom = top;
  for (const Point& p : corners) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace quintara::runtime
