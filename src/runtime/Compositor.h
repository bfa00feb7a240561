#pragma once
// Draws a display tree into the frame buffer, walking the visible nodes in drawing order,
// multiplying alpha down the tree and cutting by clip rectangles. Each node's content is
// rasterised once at its device scale into the node's RasterCache and blitted from there on
// every frame without resampling, at whole-pixel positions; a rotated or skewed node blits its
// raster through its transform. A raster is redrawn only when the node's content version or its
// device scale changes, and only once the node is inside the frame.
//
// Damage: a frame first lists what every node would draw and compares it with what the node
// drew in this compositor's last frame (place, clip, alpha, raster, drawing order); the old and
// new pixels of whatever differs, and of nodes that no longer draw, are the damage, merged into
// a few rectangles, and only those are composited again. The target must still hold this
// compositor's last frame: another target, a resize or clear() of it, or invalidate() makes the
// next frame a full one. An opaque raster is copied rather than blended, and what lies wholly
// under one is neither cleared nor drawn; the same holds for the opaque inside of a raster with
// soft edges (RasterCache::solid), and a damage box only partly over such insides is composited
// in pieces, each from the topmost opaque inside that hides it.
// The rasters of nodes that have left the tree for a while are dropped (see RasterSweep).
// Event thread only. Per frame, with nothing rasterised and no rotated node, it allocates
// nothing once its lists have grown.

#include <cstdint>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/Node.h"
#include "runtime/RasterSweep.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef union pixman_image pixman_image_t;

namespace quintara::runtime {

class FrameBuffer;
class RasterCache;

class Compositor {
 public:
  struct FrameStats {
    std::uint64_t nodesDrawn = 0;     // nodes whose content is in the frame
    std::uint64_t rasterised = 0;     // rasters redrawn for this frame
    std::uint64_t transformed = 0;    // blits through a rotating or skewing transform
    std::uint64_t direct = 0;         // contents too large to cache, drawn as vectors
    std::uint64_t copied = 0;         // opaque blits copied rather than blended
    std::uint64_t blended = 0;        // blits blended over what is under them
    std::uint64_t pixelsDamaged = 0;  // pixels composited again (the damage's area)
    std::uint64_t released = 0;       // rasters dropped, their nodes long out of the tree
  };
  // At most this many damage rectangles per frame; more are merged.
  static constexpr std::size_t kMaxDamage = 8;

  Compositor();
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Draws `root` and its descendants over `background` (premultiplied 0xAARRGGBB) where the
  // frame changed; the root's own transform applies (for a stage, the stage's transform).
  void render(Node& root, FrameBuffer& target, std::uint32_t background = 0xFF000000u);
  const FrameStats& lastFrame() const { return stats_; }
  // The device rectangles the last render composited (clipped to the target, few, possibly
  // none): the only pixels that may differ from the frame before.
  const std::vector<PixelBox>& damage() const { return damage_; }
  // Off: every frame is composited whole (the reference the damaged frames must equal).
  void setDamageTracking(bool on) { tracking_ = on; }
  bool damageTracking() const { return tracking_; }
  // The next frame is composited whole (someone else drew into the target).
  void invalidate() { invalid_ = true; }

 private:
  // The clip in device pixels: [x0, x1) x [y0, y1), plus how many rotated clips are in force
  // (those live only in Cairo's clip, so blits under them go through Cairo).
  struct Clip {
    int x0, y0, x1, y1;
    int rotated;
    std::uint64_t shape;  // stands for the rotated clips' shapes: equal shapes, equal numbers
    PixelBox box() const { return {x0, y0, x1, y1}; }
  };
  enum class Kind : std::uint8_t { Blit, Transformed, Direct, PushClip, PopClip };
  // One step of the frame's drawing, in drawing order.
  struct Op {
    Kind kind = Kind::Blit;
    bool copy = false;         // Blit: an opaque raster at full alpha
    std::uint8_t level = 255;  // Blit: the alpha mask's level
    Node* node = nullptr;      // Direct and PushClip
    const RasterCache* raster = nullptr;
    Matrix matrix;  // Transformed: raster to device; Direct, PushClip: the node's
    double alpha = 1;
    int x = 0, y = 0;  // Blit: the raster's device origin
    PixelBox area;     // the pixels it may touch
    PixelBox solid;    // Blit at full alpha: pixels it makes fully opaque (within area)
    PixelBox clip;
    std::size_t end = 0;  // PushClip: the index of its PopClip
  };
  // A node drawn in a frame: the pixels to redraw should it not draw in the next one.
  struct Drawn {
    NodeRef node;
    PixelBox area;
  };

  // True when it had to bind anew.
  bool bind(FrameBuffer& target);
  void unbind();
  void prepareNode(Node& node, const Matrix& m, double alpha, Clip clip, std::uint64_t placement);
  void prepareContent(Node& node, const Matrix& m, double alpha, const Clip& clip,
                      std::uint64_t placement);
  // Records how the node draws now and adds the damage against how it drew last.
  void compare(Node& node, RasterCache& raster, const Op& op, std::uint64_t placement,
               std::uint64_t shape);
  // Widens the damage over every transformed or vector drawing it touches: Cairo's pixels there
  // depend on how much of the drawing is composited at once.
  void widenDamage();
  void addDamage(PixelBox box);
  void paint(const PixelBox& box, std::uint32_t background, FrameBuffer& target);
  // Composites the box in pieces: where it can, each from the topmost op that hides it.
  void paintPieces(const PixelBox& box, std::uint32_t background, FrameBuffer& target, int depth);
  // Composites the box from op `first` on; `covered`: that op hides all of the box.
  void paintFrom(const PixelBox& box, std::size_t first, bool covered, std::uint32_t background,
                 FrameBuffer& target);
  void blit(const Op& op, const PixelBox& box);
  void blitTransformed(const RasterCache& raster, const Matrix& toDevice, double alpha);
  void drawDirect(const Node& node, const Matrix& m, double alpha);
  void pushClip(const Op& op);
  // Runs `draw` with Cairo clipped to the box as well as to the rotated clips.
  template <class Draw>
  void withClip(const PixelBox& box, Draw&& draw);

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

  bool tracking_ = true;
  bool invalid_ = true;
  std::uint64_t frame_ = 0;
  std::uint64_t targetRevision_ = 0;
  std::uint32_t background_ = 0;
  PixelBox frameBox_;
  std::vector<Op> ops_;
  std::vector<Drawn> previous_;
  std::vector<Drawn> current_;
  std::vector<PixelBox> damage_;
  RasterSweep sweep_;
};

}  // namespace quintara::runtime
