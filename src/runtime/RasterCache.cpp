/*
 * Draws a node's own content at a given scale into an off-screen Cairo surface and remembers the
 * scale, offset and content version it was drawn for. A pixman image shares the surface's memory,
 * so both are made and released together. Each rasterisation first drops the old result, then
 * measures the content, optionally cuts it to a window, reserves memory, draws, and finally looks
 * for an opaque rectangle. The raster becomes valid only at the end of a successful run, which
 * includes runs with nothing to show.
 */
#include "runtime/RasterCache.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "runtime/DrawContext.h"
#include "runtime/Node.h"

namespace quintara::runtime {

namespace {

bool opaqueAt(const unsigned char* row, int x) {
  std::uint32_t p;
  std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof p);
  return (p >> 24) == 0xFF;
}

bool opaqueRun(const unsigned char* row, int x0, int x1) {
  for (int x = x0; x < x1; ++x) {
    if (!opaqueAt(row, x)) {
      return false;
    }
  }
  return true;
}

// A large rectangle of fully opaque pixels: the longest opaque run of the middle row, grown up
// and down while the rows above and below are opaque across it. A panel with soft edges or
// rounded corners keeps most of its inside.
PixelBox solidBox(const unsigned char* data, int stride, int width, int height) {
  // Reads the middle row unchecked, so the height must be at least 1. If that row has no opaque
  // pixel the result is empty, even when other rows are opaque.
  const auto row = [&](int y) { return data + static_cast<std::ptrdiff_t>(y) * stride; };
  const int middle = height / 2;
  int bestX0 = 0;
  int bestX1 = 0;
  for (int x = 0; x < width;) {
    if (!opaqueAt(row(middle), x)) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < width && opaqueAt(row(middle), x)) {
      ++x;
    }
    // The strict comparison keeps the leftmost of equally long runs.
    if (x - start > bestX1 - bestX0) {
      bestX0 = start;
      bestX1 = x;
    }
  }
  if (bestX1 == bestX0) {
    return {};
  }
  int y0 = middle;
  while (y0 > 0 && opaqueRun(row(y0 - 1), bestX0, bestX1)) {
    --y0;
  }
  int y1 = middle + 1;
  while (y1 < height && opaqueRun(row(y1), bestX0, bestX1)) {
    ++y1;
  }
  return {bestX0, y0, bestX1, y1};
}

}  // namespace

RasterCache::RasterCache() = default;

RasterCache::~RasterCache() {
  release();
}

void RasterCache::release() {
  // The image goes first because it points into the surface's pixels without owning them.
  if (image_) {
    pixman_image_unref(image_);
    image_ = nullptr;
  }
  if (surface_) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  capacityWidth_ = capacityHeight_ = 0;
  width_ = height_ = 0;
  left_ = top_ = 0;
  valid_ = false;
  solid_ = {};
}

bool RasterCache::reserve(int width, int height) {
  const bool fits = width <= capacityWidth_ && height <= capacityHeight_;
  // Keep the memory unless it is more than four times what is needed.
  const double used = static_cast<double>(width) * height;
  const double held = static_cast<double>(capacityWidth_) * capacityHeight_;
  // A 100 x 100 surface (10000 pixels) is kept for a 40 x 40 raster, whose limit is 10496, but
  // replaced for a 30 x 30 one, whose limit is 7696. Kept memory still holds the old pixels, so
  // the caller must clear it.
  if (surface_ && fits && held <= 4 * used + 4096) {
    return true;
  }
  release();
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface rather than null, hence the status check.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return false;
  }
  image_ = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, width, height,
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_)),
      cairo_image_surface_get_stride(surface_));
  if (!image_) {
    release();
    return false;
  }
  capacityWidth_ = width;
  capacityHeight_ = height;
  return true;
}

bool RasterCache::rasterise(const Node& node, double scaleX, double scaleY,
                            const PixelBox* window) {
  // Cleared before any work, so each early return of false leaves the cache invalid with a zero
  // size.
  valid_ = false;
  solid_ = {};
  whole_ = true;
  width_ = height_ = 0;
  ++rasterisations_;
  const Rect bounds = node.contentBounds();
  if (bounds.empty() || !std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0 ||
      scaleY == 0) {
    // Nothing to show at this scale: an empty raster that is still current.
    version_ = node.contentVersion();
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    valid_ = true;
    return true;
  }
  // The scaled bounds, widened to whole device pixels.
  const double x0 = std::min(bounds.x * scaleX, bounds.right() * scaleX);
  const double x1 = std::max(bounds.x * scaleX, bounds.right() * scaleX);
  const double y0 = std::min(bounds.y * scaleY, bounds.bottom() * scaleY);
  const double y1 = std::max(bounds.y * scaleY, bounds.bottom() * scaleY);
  double left = std::floor(x0);
  double top = std::floor(y0);
  double w = std::ceil(x1) - left;
  double h = std::ceil(y1) - top;
  // Written as a negated test so that NaN is refused too. The side limit applies to the whole
  // content, before the window cuts it; the 1e9 bounds keep the casts of left and top within int.
  if (!(w <= kMaxSide && h <= kMaxSide && std::abs(left) < 1e9 && std::abs(top) < 1e9)) {
    return false;
  }
  extent_ = {static_cast<int>(left), static_cast<int>(top),
             static_cast<int>(left + std::max(1.0, w)), static_cast<int>(top + std::max(1.0, h))};
  bool whole = true;
  // Cutting starts only when the content covers more than twice the window's area: with an 800 x
  // 600 window, content up to 960000 pixels is still drawn whole.
  if (window != nullptr && static_cast<double>(extent_.area()) > 2.0 * window->area()) {
    const PixelBox cut = extent_.intersected(*window);
    if (cut.empty()) {
      // Nothing of it can show: an empty raster that is current but holds nothing.
      whole_ = false;
      version_ = node.contentVersion();
      scaleX_ = scaleX;
      scaleY_ = scaleY;
      valid_ = true;
      return true;
    }
    whole = cut == extent_;
    // From here the origin and size describe the cut, so the drawing below is shifted to the cut's
    // corner.
    left = cut.x0;
    top = cut.y0;
    w = cut.width();
    h = cut.height();
  }
  const int width = std::max(1, static_cast<int>(w));
  const int height = std::max(1, static_cast<int>(h));
  if (!reserve(width, height)) {
    return false;
  }
  cairo_surface_flush(surface_);
  // Clears the full capacity, not just the part in use, since a reused surface may hold a larger
  // earlier raster. The flush before and the dirty mark after are what Cairo requires around
  // direct writes to its pixels.
  std::memset(cairo_image_surface_get_data(surface_), 0,
              static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) *
                  static_cast<std::size_t>(capacityHeight_));
  cairo_surface_mark_dirty(surface_);

  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface_), cairo_destroy);
  // The surface may be larger than this raster, so drawing is clipped to the part in use.
  cairo_rectangle(cr.get(), 0, 0, width, height);
  cairo_clip(cr.get());
  // Translating before scaling keeps the offset in device pixels: local x 10 at scale 2 with left
  // 20 lands on column 0.
  cairo_translate(cr.get(), -left, -top);
  cairo_scale(cr.get(), scaleX, scaleY);
  DrawContext context(cr.get());
  node.drawContent(context);
  cr.reset();
  cairo_surface_flush(surface_);

  // The box is relative to the raster's corner, not to the node's origin.
  solid_ = solidBox(cairo_image_surface_get_data(surface_),
                    cairo_image_surface_get_stride(surface_), width, height);
  whole_ = whole;
  left_ = static_cast<int>(left);
  top_ = static_cast<int>(top);
  width_ = width;
  height_ = height;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  version_ = node.contentVersion();
  valid_ = true;
  return true;
}

std::uint32_t RasterCache::pixel(int x, int y) const {
  // Tested against the current raster's size rather than the capacity, so spare memory is not
  // read; outside it the answer is transparent.
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) {
    return 0;
  }
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) +
      static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
  std::uint32_t value;
  std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof value);
  return value;
}

}  // namespace quintara::runtime
