#pragma once
// Draws a display tree into the frame buffer: clears it, then walks the visible nodes in
// drawing order, multiplying alpha down the tree and cutting by clip rectangles. Each node's
// content is rasterised once at its device scale into the node's RasterCache and blitted from
// there on every frame without resampling, at whole-pixel positions; a rotated or skewed node
// blits its raster through its transform. A raster is redrawn only when the node's content
// version or its device scale changes, and only once the node is inside the frame.
// Event thread only. Per frame, with nothing rasterised and no rotated node, it allocates
// nothing.

#include <cstdint>

#include "runtime/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef union pixman_image pixman_image_t;

namespace quintara::runtime {

class FrameBuffer;
class Node;
class RasterCache;

class Compositor {
 public:
  struct FrameStats {
    std::uint64_t nodesDrawn = 0;   // nodes whose content reached the frame
    std::uint64_t rasterised = 0;   // rasters redrawn for this frame
    std::uint64_t transformed = 0;  // blits through a rotating or skewing transform
    std::uint64_t direct = 0;       // contents too large to cache, drawn as vectors
  };

  Compositor();
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Clears `target` to `background` (premultiplied 0xAARRGGBB) and draws `root` and its
  // descendants; the root's own transform applies (for a stage, the stage's transform).
  void render(Node& root, FrameBuffer& target, std::uint32_t background = 0xFF000000u);
  const FrameStats& lastFrame() const { return stats_; }

 private:
  // The clip in device pixels: [x0, x1) x [y0, y1), plus how many rotated clips are in force
  // (those live only in Cairo's clip, so blits under them go through Cairo).
  struct Clip {
    int x0, y0, x1, y1;
    int rotated;
  };

  void bind(FrameBuffer& target);
  void unbind();
  void drawNode(Node& node, const Matrix& m, double alpha, Clip clip);
  void drawContent(Node& node, const Matrix& m, double alpha, const Clip& clip);
  void blit(const RasterCache& raster, const Matrix& m, double alpha, const Clip& clip);
  void blitTransformed(const RasterCache& raster, const Matrix& m, double alpha);
  void drawDirect(const Node& node, const Matrix& m, double alpha);
  // Runs `draw` with Cairo clipped to the clip box as well as to the rotated clips.
  template <class Draw>
  void withClip(const Clip& clip, Draw&& draw);

  std::uint32_t* boundData_ = nullptr;
  int boundWidth_ = 0;
  int boundHeight_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  pixman_image_t* image_ = nullptr;
  // A 1 x 1 repeating alpha mask whose one byte is set before each translucent blit.
  std::uint32_t maskBits_ = 0;
  pixman_image_t* mask_ = nullptr;
  FrameStats stats_;
};

}  // namespace quintara::runtime
