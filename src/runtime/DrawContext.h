#pragma once
// What node content draws through: a Cairo context seen through the runtime's own types, so
// that game code never includes Cairo. Made by the compositor (or a test) around a cairo_t it
// owns; valid only during the drawContent() call it is given to. Coordinates are the node's
// local units; the context's matrix maps them to device pixels.

#include <cstdint>

#include "runtime/Geometry.h"

typedef struct _cairo cairo_t;

namespace quintara::runtime {

class Picture;

class DrawContext {
 public:
  explicit DrawContext(cairo_t* cairo) : cairo_(cairo) {}
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // For the runtime's drawing code (shapes, text); game code has no use for it.
  cairo_t* cairo() const { return cairo_; }

  void save();
  void restore();
  // Applies `m` after the current matrix (m maps local units into the current space).
  void transform(const Matrix& m);
  void translate(double x, double y);
  void scale(double sx, double sy);
  // Local units to device pixels.
  Matrix matrix() const;
  // Intersects the clip with a local rectangle until restore().
  void clipRect(const Rect& r);

  // Colours are 0xRRGGBB; alpha from 0 to 1.
  void fillRect(const Rect& r, std::uint32_t rgb, double alpha = 1);
  // An outline whose stroke is centred on the rectangle's edge.
  void strokeRect(const Rect& r, double lineWidth, std::uint32_t rgb, double alpha = 1);
  // Draws the whole picture stretched onto `dest`; `smooth` filters, otherwise nearest pixels.
  void drawPicture(const Picture& picture, const Rect& dest, bool smooth, double alpha = 1);

 private:
  cairo_t* cairo_;
};

// Sets the colour source of `cairo` from 0xRRGGBB and an alpha.
void setSourceColor(cairo_t* cairo, std::uint32_t rgb, double alpha);

}  // namespace quintara::runtime
