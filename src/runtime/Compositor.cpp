#include "runtime/Compositor.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "runtime/DrawContext.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Node.h"
#include "runtime/RasterCache.h"

namespace quintara::runtime {

namespace {

constexpr double kEpsilon = 1e-9;

bool axisAligned(const Matrix& m) {
  return std::abs(m.b) < kEpsilon && std::abs(m.c) < kEpsilon;
}

// A zero scale (a window opening from nothing) or a broken transform shows nothing.
bool drawable(const Matrix& m) {
  const double det = m.a * m.d - m.b * m.c;
  return std::isfinite(det) && std::abs(det) > 1e-12 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

cairo_matrix_t toCairo(const Matrix& m) {
  return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

int roundToInt(double v) {
  return static_cast<int>(std::clamp(std::lround(v), -(1L << 30), 1L << 30));
}

int floorToInt(double v) {
  return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9));
}

int ceilToInt(double v) {
  return static_cast<int>(std::clamp(std::ceil(v), -1e9, 1e9));
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
  const double q = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right() - radius, r.y + radius, radius, -q, 0);
  cairo_arc(cr, r.right() - radius, r.bottom() - radius, radius, 0, q);
  cairo_arc(cr, r.x + radius, r.bottom() - radius, radius, q, 2 * q);
  cairo_arc(cr, r.x + radius, r.y + radius, radius, 2 * q, 3 * q);
  cairo_close_path(cr);
}

}  // namespace

Compositor::Compositor() {
  mask_ = pixman_image_create_bits(PIXMAN_a8, 1, 1, &maskBits_, 4);
  pixman_image_set_repeat(mask_, PIXMAN_REPEAT_NORMAL);
}

Compositor::~Compositor() {
  unbind();
  pixman_image_unref(mask_);
}

void Compositor::unbind() {
  if (cairo_) {
    cairo_destroy(cairo_);
    cairo_ = nullptr;
  }
  if (surface_) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  if (image_) {
    pixman_image_unref(image_);
    image_ = nullptr;
  }
  boundData_ = nullptr;
  boundWidth_ = boundHeight_ = 0;
}

void Compositor::bind(FrameBuffer& target) {
  if (cairo_ && boundData_ == target.data() && boundWidth_ == target.width() &&
      boundHeight_ == target.height() && cairo_status(cairo_) == CAIRO_STATUS_SUCCESS) {
    return;
  }
  unbind();
  auto* bytes = reinterpret_cast<unsigned char*>(target.data());
  surface_ = cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, target.width(),
                                                 target.height(), target.stride());
  cairo_ = cairo_create(surface_);
  image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, target.width(), target.height(), target.data(),
                                    target.stride());
  boundData_ = target.data();
  boundWidth_ = target.width();
  boundHeight_ = target.height();
}

void Compositor::render(Node& root, FrameBuffer& target, std::uint32_t background) {
  stats_ = {};
  target.clear(background);
  if (target.width() == 0 || target.height() == 0) {
    return;
  }
  bind(target);
  cairo_surface_mark_dirty(surface_);
  drawNode(root, root.localMatrix(), 1.0, Clip{0, 0, target.width(), target.height(), 0});
  cairo_surface_flush(surface_);
}

void Compositor::drawNode(Node& node, const Matrix& m, double alpha, Clip clip) {
  if (!node.visible()) {
    return;
  }
  const double a = alpha * node.alpha();
  if (!(a > 0) || !drawable(m)) {
    return;
  }
  bool cairoClipped = false;
  if (const std::optional<Rect>& local = node.clipRect()) {
    const Rect d = m.apply(*local);
    const double radius = std::min({node.clipCornerRadius(), local->width / 2, local->height / 2});
    if (axisAligned(m) && radius <= 0) {
      // Snapped to whole pixels so the blits stay on the fast path.
      clip.x0 = std::max(clip.x0, roundToInt(d.x));
      clip.y0 = std::max(clip.y0, roundToInt(d.y));
      clip.x1 = std::min(clip.x1, roundToInt(d.right()));
      clip.y1 = std::min(clip.y1, roundToInt(d.bottom()));
    } else {
      clip.x0 = std::max(clip.x0, floorToInt(d.x));
      clip.y0 = std::max(clip.y0, floorToInt(d.y));
      clip.x1 = std::min(clip.x1, ceilToInt(d.right()));
      clip.y1 = std::min(clip.y1, ceilToInt(d.bottom()));
      if (clip.x0 < clip.x1 && clip.y0 < clip.y1) {
        cairo_save(cairo_);
        const cairo_matrix_t cm = toCairo(m);
        cairo_set_matrix(cairo_, &cm);
        if (radius > 0) {
          roundedRectPath(cairo_, *local, radius);
        } else {
          cairo_rectangle(cairo_, local->x, local->y, local->width, local->height);
        }
        cairo_identity_matrix(cairo_);
        cairo_clip(cairo_);
        cairoClipped = true;
        ++clip.rotated;
      }
    }
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) {
      return;
    }
  }
  if (node.hasContent()) {
    drawContent(node, m, a, clip);
  }
  // Hidden children are not even looked at: a long list with a few rows shown costs those.
  for (Node* child : node.visibleChildren()) {
    drawNode(*child, m * child->localMatrix(), a, clip);
  }
  if (cairoClipped) {
    cairo_restore(cairo_);
  }
}

template <class Draw>
void Compositor::withClip(const Clip& clip, Draw&& draw) {
  cairo_save(cairo_);
  cairo_rectangle(cairo_, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
  cairo_clip(cairo_);
  draw();
  cairo_restore(cairo_);
}

void Compositor::drawContent(Node& node, const Matrix& m, double alpha, const Clip& clip) {
  const Rect bounds = node.contentBounds();
  if (bounds.empty()) {
    return;
  }
  const Rect device = m.apply(bounds);
  if (device.right() <= clip.x0 || device.x >= clip.x1 || device.bottom() <= clip.y0 ||
      device.y >= clip.y1) {
    return;
  }
  const bool aligned = axisAligned(m);
  // The raster is made at the node's device scale; a rotated node at the scale of its axes.
  const double scaleX = aligned ? m.a : std::hypot(m.a, m.b);
  const double scaleY = aligned ? m.d : std::hypot(m.c, m.d);

  RasterCache* raster = node.rasterCache();
  if (!raster) {
    node.setRasterCache(std::make_shared<RasterCache>());
    raster = node.rasterCache();
  }
  if (!raster->current(node.contentVersion(), scaleX, scaleY)) {
    if (!raster->rasterise(node, scaleX, scaleY)) {
      withClip(clip, [&] { drawDirect(node, m, alpha); });
      return;
    }
    ++stats_.rasterised;
  }
  if (raster->empty()) {
    return;
  }
  ++stats_.nodesDrawn;
  if (aligned && clip.rotated == 0) {
    blit(*raster, m, alpha, clip);
    return;
  }
  ++stats_.transformed;
  withClip(clip, [&] {
    // Raster pixel p sits at (p + (left, top)) / scale in node units.
    const Matrix toDevice = aligned ? Matrix::translation(roundToInt(m.tx), roundToInt(m.ty))
                                    : m * Matrix{1 / scaleX, 0, 0, 1 / scaleY, 0, 0};
    blitTransformed(*raster, toDevice, alpha);
  });
}

void Compositor::blit(const RasterCache& raster, const Matrix& m, double alpha, const Clip& clip) {
  const int x = roundToInt(m.tx) + raster.left();
  const int y = roundToInt(m.ty) + raster.top();
  const int x0 = std::max(x, clip.x0);
  const int y0 = std::max(y, clip.y0);
  const int x1 = std::min(x + raster.width(), clip.x1);
  const int y1 = std::min(y + raster.height(), clip.y1);
  if (x0 >= x1 || y0 >= y1) {
    return;
  }
  pixman_image_t* mask = nullptr;
  if (alpha < 1) {
    const long level = std::lround(alpha * 255);
    if (level <= 0) {
      return;
    }
    reinterpret_cast<unsigned char*>(&maskBits_)[0] = static_cast<unsigned char>(level);
    mask = mask_;
  }
  pixman_image_composite32(PIXMAN_OP_OVER, raster.image(), mask, image_, x0 - x, y0 - y, 0, 0, x0,
                           y0, x1 - x0, y1 - y0);
}

void Compositor::blitTransformed(const RasterCache& raster, const Matrix& toDevice, double alpha) {
  // toDevice maps device-scaled node units, where the raster's pixel (0, 0) is at (left, top).
  const Matrix m = toDevice * Matrix::translation(raster.left(), raster.top());
  if (!drawable(m)) {
    return;
  }
  const cairo_matrix_t cm = toCairo(m);
  cairo_set_matrix(cairo_, &cm);
  // No clip to the raster's rectangle: under rotation that would be a mask over the whole clip
  // box. The pattern does not repeat, so the paint covers only the raster's own pixels (memory
  // past width x height is kept clear).
  cairo_set_source_surface(cairo_, raster.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cairo_), CAIRO_EXTEND_NONE);
  cairo_paint_with_alpha(cairo_, alpha);
}

void Compositor::drawDirect(const Node& node, const Matrix& m, double alpha) {
  ++stats_.direct;
  ++stats_.nodesDrawn;
  cairo_save(cairo_);
  const cairo_matrix_t cm = toCairo(m);
  cairo_set_matrix(cairo_, &cm);
  if (alpha < 1) {
    cairo_push_group(cairo_);
  }
  DrawContext context(cairo_);
  node.drawContent(context);
  if (alpha < 1) {
    cairo_pop_group_to_source(cairo_);
    cairo_paint_with_alpha(cairo_, alpha);
  }
  cairo_restore(cairo_);
}

}  // namespace quintara::runtime
