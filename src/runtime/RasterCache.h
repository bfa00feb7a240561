#pragma once
// A node's content rasterised at one device scale: the pixels the compositor blits every frame
// until the node's content version or its device scale changes. Owned by the node (see
// Node::rasterCache), made and refreshed by the compositor on the event thread. The pixels are
// premultiplied ARGB32; the raster's top-left corner sits at (left(), top()) device pixels from
// the node's origin. Refreshing at the same or a smaller size reuses the pixel memory.

#include <cstdint>

#include "runtime/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;
typedef union pixman_image pixman_image_t;

namespace quintara::runtime {

class Node;

class RasterCache {
 public:
  // Rasters larger than this on a side are not cached; the compositor draws such content
  // directly.
  static constexpr int kMaxSide = 8192;

  RasterCache();
  ~RasterCache();
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  // Whether the raster shows content `version` drawn at device scale (scaleX, scaleY).
  bool current(std::uint64_t version, double scaleX, double scaleY) const {
    return valid_ && version == version_ && scaleX == scaleX_ && scaleY == scaleY_;
  }
  // Draws the node's content (Node::drawContent) at that scale. False when the raster would be
  // too large; the cache is then empty and not current. With a `window` (device pixels from the
  // node's origin, as left() and top()), content more than twice the window's size is drawn
  // only within it: a wide background keeps the screen's size, not its own.
  bool rasterise(const Node& node, double scaleX, double scaleY, const PixelBox* window = nullptr);
  // Whether the raster holds all of the content (not cut to a window).
  bool whole() const { return whole_; }
  // Whether the raster holds every pixel of the content within `needed` (device pixels from
  // the node's origin).
  bool holds(const PixelBox& needed) const {
    return whole_ || PixelBox{left_, top_, left_ + width_, top_ + height_}.covers(
                         needed.intersected(extent_));
  }
  // Frees the pixels.
  void release();

  bool empty() const { return width_ == 0 || height_ == 0; }
  // Every pixel of width() x height() is fully opaque: the compositor copies such a raster
  // instead of blending it, and what lies under it need not be drawn.
  bool opaque() const { return !empty() && solid_ == PixelBox{0, 0, width_, height_}; }
  // A rectangle of the raster's pixels (from its top-left corner) that are all fully opaque,
  // large but not necessarily the largest; empty when none is found. What a full-alpha blit
  // puts there hides what is under it, as for an opaque raster.
  const PixelBox& solid() const { return solid_; }
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  std::uint64_t version() const { return version_; }
  // How often the content was rasterised into this cache.
  std::uint64_t rasterisations() const { return rasterisations_; }
  std::uint32_t pixel(int x, int y) const;

  // For the compositor: the same pixels seen by Cairo and by pixman. Wider than width() or
  // higher than height() when the memory is reused; the pixels past them are transparent.
  cairo_surface_t* surface() const { return surface_; }
  pixman_image_t* image() const { return image_; }

  // How a compositor last showed this raster: it compares the look of the next frame with it
  // to find the pixels that changed. Written by the compositor only.
  struct Look {
    int kind = 0;
    PixelBox area;  // the device pixels it covered, clipped
    PixelBox clip;
    Matrix matrix;
    double alpha = 0;
    std::uint64_t contentVersion = 0;
    std::uint64_t rasterisations = 0;
    std::uint64_t placement = 0;
    std::uint64_t clipShape = 0;
    bool operator==(const Look&) const = default;
  };
  struct Shown {
    const void* compositor = nullptr;
    std::uint64_t frame = 0;
    Look look;
  };
  Shown& shown() { return shown_; }

 private:
  bool reserve(int width, int height);

  cairo_surface_t* surface_ = nullptr;
  pixman_image_t* image_ = nullptr;
  int capacityWidth_ = 0;
  int capacityHeight_ = 0;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  double scaleX_ = 0;
  double scaleY_ = 0;
  std::uint64_t version_ = 0;
  std::uint64_t rasterisations_ = 0;
  bool valid_ = false;
  PixelBox solid_;
  bool whole_ = true;
  PixelBox extent_;  // the whole content's pixels, from the node's origin
  Shown shown_;
};

}  // namespace quintara::runtime
