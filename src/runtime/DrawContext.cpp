/*
 * Puts a small drawing interface over a Cairo context. Transform and clip live in that context and
 * build up from call to call until restore() brings back what the matching save() kept. Fills,
 * strokes and pictures are drawn under both.
 */
#include "runtime/DrawContext.h"

#include <cairo.h>

#include <memory>

#include "runtime/Picture.h"

namespace quintara::runtime {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF8000 gives 1, about 0.5 and 0. Alpha is passed
// separately, and the colour is not premultiplied.
void setSourceColor(cairo_t* cairo, std::uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cairo, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

void DrawContext::save() {
  cairo_save(cairo_);
}

void DrawContext::restore() {
  cairo_restore(cairo_);
}

// `m` applies to coordinates before the transform already in force.
void DrawContext::transform(const Matrix& m) {
  const cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  cairo_transform(cairo_, &cm);
}

void DrawContext::translate(double x, double y) {
  cairo_translate(cairo_, x, y);
}

void DrawContext::scale(double sx, double sy) {
  cairo_scale(cairo_, sx, sy);
}

Matrix DrawContext::matrix() const {
  cairo_matrix_t cm;
  cairo_get_matrix(cairo_, &cm);
  return {cm.xx, cm.yx, cm.xy, cm.yy, cm.x0, cm.y0};
}

// Cuts the current clip down further; it can't widen it. An empty rectangle hides all drawing
// until restore().
void DrawContext::clipRect(const Rect& r) {
  cairo_rectangle(cairo_, r.x, r.y, r.width, r.height);
  cairo_clip(cairo_);
}

void DrawContext::fillRect(const Rect& r, std::uint32_t rgb, double alpha) {
  if (r.empty()) {
    return;
  }
  setSourceColor(cairo_, rgb, alpha);
  cairo_rectangle(cairo_, r.x, r.y, r.width, r.height);
  cairo_fill(cairo_);
}

void DrawContext::strokeRect(const Rect& r, double lineWidth, std::uint32_t rgb, double alpha) {
  if (r.empty() || lineWidth <= 0) {
    return;
  }
  setSourceColor(cairo_, rgb, alpha);
  cairo_set_line_width(cairo_, lineWidth);
  // The line is centred on the edge, so a width of 2 reaches 1 unit outside the rectangle.
  cairo_rectangle(cairo_, r.x, r.y, r.width, r.height);
  cairo_stroke(cairo_);
}

void DrawContext::drawPicture(const Picture& picture, const Rect& dest, bool smooth, double alpha) {
  if (dest.empty() || picture.width() == 0 || picture.height() == 0 || alpha <= 0) {
    return;
  }
  // Cairo only reads the pixels; the cast is for its C interface.
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.data()));
  // The surface borrows the picture's pixels without copying them, so the picture must stay alive
  // through the paint.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, picture.width(),
                                          picture.height(), picture.stride()),
      cairo_surface_destroy);
  std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> pattern(
      cairo_pattern_create_for_surface(surface.get()), cairo_pattern_destroy);
  // Pattern space is picture pixels; map dest onto the whole picture.
  cairo_matrix_t m;
  // The matrix goes from user space to picture pixels, and the translation acts first. With a
  // 200-pixel-wide picture and a dest at x 10, width 100, the scale is 2: x 10 maps to 0 and x 110
  // to 200.
  cairo_matrix_init_scale(&m, picture.width() / dest.width, picture.height() / dest.height);
  cairo_matrix_translate(&m, -dest.x, -dest.y);
  cairo_pattern_set_matrix(pattern.get(), &m);
  cairo_pattern_set_filter(pattern.get(), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Padding keeps the picture's edges sharp where filtering would fade them.
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  cairo_save(cairo_);
  cairo_set_source(cairo_, pattern.get());
  cairo_rectangle(cairo_, dest.x, dest.y, dest.width, dest.height);
  // Without this clip, the padded edges would be painted over everything outside dest.
  cairo_clip(cairo_);
  cairo_paint_with_alpha(cairo_, alpha);
  // Takes off the dest clip and puts back the earlier source.
  cairo_restore(cairo_);
}

}  // namespace quintara::runtime
