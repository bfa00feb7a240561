#include "runtime/Compositor.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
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

// How often a damage box's rest is cut again around an opaque inside.
constexpr int kMaxPieceDepth = 3;

// How far past the frame a raster cut to the frame reaches, so small moves keep it.
constexpr int kRasterMargin = 64;

// The pixels a transformed rectangle may touch, widened for antialiasing and bilinear edges.
PixelBox touched(const Rect& device) {
  return {floorToInt(device.x) - 2, floorToInt(device.y) - 2, ceilToInt(device.right()) + 2,
          ceilToInt(device.bottom()) + 2};
}

// Folds a rotated or rounded clip's numbers into the key of the clips above it (FNV-1a).
std::uint64_t mixShape(std::uint64_t key, std::initializer_list<double> values) {
  std::uint64_t h = key ^ 0xcbf29ce484222325ull;
  for (const double v : values) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
      h = (h ^ ((bits >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
    }
  }
  return h;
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

bool Compositor::bind(FrameBuffer& target) {
  if (cairo_ && boundData_ == target.data() && boundWidth_ == target.width() &&
      boundHeight_ == target.height() && cairo_status(cairo_) == CAIRO_STATUS_SUCCESS) {
    return false;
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
  return true;
}

void Compositor::render(Node& root, FrameBuffer& target, std::uint32_t background) {
  stats_ = {};
  damage_.clear();
  if (target.width() == 0 || target.height() == 0) {
    target.clear(background);
    invalid_ = true;
    return;
  }
  const bool rebound = bind(target);
  const bool whole = !tracking_ || invalid_ || rebound || target.revision() != targetRevision_ ||
                     background != background_;
  ++frame_;
  frameBox_ = {0, 0, target.width(), target.height()};
  ops_.clear();
  current_.clear();
  prepareNode(root, root.localMatrix(), 1.0, Clip{0, 0, target.width(), target.height(), 0, 0},
              root.placement());
  // What drew in the last frame and draws no more leaves its pixels to redraw.
  for (const Drawn& drawn : tracking_ ? previous_ : current_) {
    Node* node = drawn.node.get();
    RasterCache* raster = node != nullptr ? node->rasterCache() : nullptr;
    if (raster == nullptr || raster->shown().compositor != this ||
        raster->shown().frame != frame_) {
      addDamage(drawn.area);
    }
  }
  previous_.swap(current_);
  if (whole) {
    damage_.assign(1, frameBox_);
  } else {
    widenDamage();
  }

  cairo_surface_mark_dirty(surface_);
  for (const PixelBox& box : damage_) {
    stats_.pixelsDamaged += static_cast<std::uint64_t>(box.area());
    paint(box, background, target);
  }
  cairo_surface_flush(surface_);
  targetRevision_ = target.revision();
  background_ = background;
  invalid_ = !tracking_;
  stats_.released = sweep_.sweep(root, frame_);
}

void Compositor::addDamage(PixelBox box) {
  box = box.intersected(frameBox_);
  if (box.empty()) {
    return;
  }
  // Overlapping boxes become one, and so do boxes that cost little more drawn as one.
  for (std::size_t i = 0; i < damage_.size();) {
    const PixelBox joined = damage_[i].united(box);
    if (damage_[i].intersects(box) || joined.area() * 4 <= (damage_[i].area() + box.area()) * 5) {
      box = joined;
      damage_[i] = damage_.back();
      damage_.pop_back();
      i = 0;
    } else {
      ++i;
    }
  }
  if (damage_.size() < kMaxDamage) {
    damage_.push_back(box);
    return;
  }
  // Too many: the new box joins the one it grows least.
  std::size_t best = 0;
  long long growth = -1;
  for (std::size_t i = 0; i < damage_.size(); ++i) {
    const long long g = damage_[i].united(box).area() - damage_[i].area();
    if (growth < 0 || g < growth) {
      best = i;
      growth = g;
    }
  }
  const PixelBox joined = damage_[best].united(box);
  damage_[best] = damage_.back();
  damage_.pop_back();
  addDamage(joined);
}

void Compositor::widenDamage() {
  for (bool grown = true; grown;) {
    grown = false;
    for (const Op& op : ops_) {
      if (op.kind != Kind::Transformed && op.kind != Kind::Direct) {
        continue;
      }
      for (const PixelBox& box : damage_) {
        if (box.intersects(op.area) && !box.covers(op.area)) {
          addDamage(op.area);  // joins the box it overlaps
          grown = true;
          break;
        }
      }
    }
  }
}

void Compositor::prepareNode(Node& node, const Matrix& m, double alpha, Clip clip,
                             std::uint64_t placement) {
  if (!node.visible()) {
    return;
  }
  const double a = alpha * node.alpha();
  if (!(a > 0) || !drawable(m)) {
    return;
  }
  placement = std::max(placement, node.placement());
  std::size_t push = ops_.size();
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
        Op op;
        op.kind = Kind::PushClip;
        op.node = &node;
        op.matrix = m;
        op.area = clip.box();
        op.clip = clip.box();
        ops_.push_back(op);
        cairoClipped = true;
        ++clip.rotated;
        clip.shape = mixShape(clip.shape, {m.a, m.b, m.c, m.d, m.tx, m.ty, local->x, local->y,
                                           local->width, local->height, radius});
      }
    }
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) {
      return;
    }
  }
  if (node.hasContent()) {
    prepareContent(node, m, a, clip, placement);
  }
  // Hidden children are not even looked at: a long list with a few rows shown costs those.
  for (Node* child : node.visibleChildren()) {
    prepareNode(*child, m * child->localMatrix(), a, clip, placement);
  }
  if (cairoClipped) {
    ops_[push].end = ops_.size();
    Op pop;
    pop.kind = Kind::PopClip;
    ops_.push_back(pop);
  }
}

void Compositor::prepareContent(Node& node, const Matrix& m, double alpha, const Clip& clip,
                                std::uint64_t placement) {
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
    sweep_.made(node);
  }
  Op op;
  op.raster = raster;
  op.alpha = alpha;
  op.clip = clip.box();
  // A blitted raster need hold only what can show: the frame, from the node's whole-pixel
  // origin, with a margin for small moves. A transformed one is kept whole.
  const bool blits = aligned && clip.rotated == 0;
  const int ox = roundToInt(m.tx);
  const int oy = roundToInt(m.ty);
  const PixelBox shows{clip.x0 - ox, clip.y0 - oy, clip.x1 - ox, clip.y1 - oy};
  const PixelBox window{frameBox_.x0 - ox - kRasterMargin, frameBox_.y0 - oy - kRasterMargin,
                        frameBox_.x1 - ox + kRasterMargin, frameBox_.y1 - oy + kRasterMargin};
  if (!raster->current(node.contentVersion(), scaleX, scaleY) ||
      !(blits ? raster->holds(shows) : raster->whole())) {
    if (!raster->rasterise(node, scaleX, scaleY, blits ? &window : nullptr)) {
      ++stats_.direct;
      ++stats_.nodesDrawn;
      op.kind = Kind::Direct;
      op.node = &node;
      op.matrix = m;
      op.area = touched(device).intersected(op.clip);
      compare(node, *raster, op, placement, clip.shape);
      return;
    }
    ++stats_.rasterised;
  }
  if (raster->empty()) {
    return;
  }
  ++stats_.nodesDrawn;
  if (aligned && clip.rotated == 0) {
    op.x = roundToInt(m.tx) + raster->left();
    op.y = roundToInt(m.ty) + raster->top();
    op.area =
        PixelBox{op.x, op.y, op.x + raster->width(), op.y + raster->height()}.intersected(op.clip);
    if (alpha < 1) {
      const long level = std::lround(alpha * 255);
      if (level <= 0) {
        return;
      }
      op.level = static_cast<std::uint8_t>(level);
    }
    op.copy = op.level == 255 && raster->opaque();
    if (op.level == 255) {
      const PixelBox& solid = raster->solid();
      op.solid =
          PixelBox{op.x + solid.x0, op.y + solid.y0, op.x + solid.x1, op.y + solid.y1}.intersected(
              op.area);
    }
    op.matrix = Matrix::translation(op.x, op.y);
    if (!op.area.empty()) {
      compare(node, *raster, op, placement, clip.shape);
    }
    return;
  }
  ++stats_.transformed;
  op.kind = Kind::Transformed;
  // Raster pixel p sits at (p + (left, top)) / scale in node units.
  op.matrix = aligned ? Matrix::translation(roundToInt(m.tx), roundToInt(m.ty))
                      : m * Matrix{1 / scaleX, 0, 0, 1 / scaleY, 0, 0};
  const Matrix toRaster = op.matrix * Matrix::translation(raster->left(), raster->top());
  op.area = touched(toRaster.apply(Rect{0, 0, static_cast<double>(raster->width()),
                                        static_cast<double>(raster->height())}))
                .intersected(op.clip);
  compare(node, *raster, op, placement, clip.shape);
}

void Compositor::compare(Node& node, RasterCache& raster, const Op& op, std::uint64_t placement,
                         std::uint64_t shape) {
  ops_.push_back(op);
  if (!tracking_) {
    return;  // the records stay those of the last tracked frame (another compositor's, maybe)
  }
  RasterCache::Shown& shown = raster.shown();
  const RasterCache::Look look{
      static_cast<int>(op.kind), op.area,   op.clip, op.matrix, op.alpha, node.contentVersion(),
      raster.rasterisations(),   placement, shape};
  const bool wasShown = shown.compositor == this && shown.frame + 1 == frame_;
  if (!wasShown || !(shown.look == look)) {
    if (wasShown) {
      addDamage(shown.look.area);
    }
    addDamage(look.area);
  }
  shown.compositor = this;
  shown.frame = frame_;
  shown.look = look;
  current_.push_back(Drawn{NodeRef(&node), look.area});
}

void Compositor::paint(const PixelBox& box, std::uint32_t background, FrameBuffer& target) {
  // Cairo's pixels under a transformed drawing, a vector drawing or a rotated clip depend on
  // how much of it is composited at once: a box that meets one is not cut into pieces.
  int depth = 0;
  for (const Op& op : ops_) {
    if ((op.kind == Kind::Transformed || op.kind == Kind::Direct || op.kind == Kind::PushClip) &&
        op.area.intersects(box)) {
      depth = kMaxPieceDepth;
      break;
    }
  }
  paintPieces(box, background, target, depth);
}

void Compositor::paintPieces(const PixelBox& box, std::uint32_t background, FrameBuffer& target,
                             int depth) {
  // The topmost opaque inside that hides all of the box, or (while pieces may still be cut) a
  // good part of it: nothing before its blit shows there, the clear included. The rest of the
  // box around that part is composited in pieces of its own.
  std::size_t best = ops_.size();
  for (std::size_t i = ops_.size(); i > 0; --i) {
    const Op& op = ops_[i - 1];
    if (op.kind != Kind::Blit || op.solid.empty()) {
      continue;
    }
    if (op.solid.covers(box)) {
      paintFrom(box, i - 1, true, background, target);
      return;
    }
    if (depth < kMaxPieceDepth && op.solid.intersected(box).area() * 4 >= box.area()) {
      best = i - 1;
      break;
    }
  }
  if (best == ops_.size()) {
    paintFrom(box, 0, false, background, target);
    return;
  }
  const PixelBox inside = ops_[best].solid.intersected(box);
  paintFrom(inside, best, true, background, target);
  const PixelBox pieces[] = {{box.x0, box.y0, box.x1, inside.y0},
                             {box.x0, inside.y1, box.x1, box.y1},
                             {box.x0, inside.y0, inside.x0, inside.y1},
                             {inside.x1, inside.y0, box.x1, inside.y1}};
  for (const PixelBox& piece : pieces) {
    if (!piece.empty()) {
      paintPieces(piece, background, target, depth + 1);
    }
  }
}

void Compositor::paintFrom(const PixelBox& box, std::size_t first, bool covered,
                           std::uint32_t background, FrameBuffer& target) {
  if (!covered) {
    for (int y = box.y0; y < box.y1; ++y) {
      std::uint32_t* row = target.data() + static_cast<std::ptrdiff_t>(y) * target.width();
      std::fill(row + box.x0, row + box.x1, background);
    }
  }
  for (std::size_t i = first; i < ops_.size(); ++i) {
    const Op& op = ops_[i];
    switch (op.kind) {
      case Kind::PushClip:
        if (!op.area.intersects(box)) {
          i = op.end;  // nothing under this clip reaches the box
        } else {
          pushClip(op);
        }
        break;
      case Kind::PopClip:
        cairo_restore(cairo_);
        break;
      case Kind::Blit:
        blit(op, box);
        break;
      case Kind::Transformed:
        if (op.area.intersects(box)) {
          withClip(op.clip.intersected(box),
                   [&] { blitTransformed(*op.raster, op.matrix, op.alpha); });
        }
        break;
      case Kind::Direct:
        if (op.area.intersects(box)) {
          withClip(op.clip.intersected(box), [&] { drawDirect(*op.node, op.matrix, op.alpha); });
        }
        break;
    }
  }
}

void Compositor::pushClip(const Op& op) {
  const Node& node = *op.node;
  const Rect& local = *node.clipRect();
  const double radius = std::min({node.clipCornerRadius(), local.width / 2, local.height / 2});
  cairo_save(cairo_);
  const cairo_matrix_t cm = toCairo(op.matrix);
  cairo_set_matrix(cairo_, &cm);
  if (radius > 0) {
    roundedRectPath(cairo_, local, radius);
  } else {
    cairo_rectangle(cairo_, local.x, local.y, local.width, local.height);
  }
  cairo_identity_matrix(cairo_);
  cairo_clip(cairo_);
}

template <class Draw>
void Compositor::withClip(const PixelBox& box, Draw&& draw) {
  if (box.empty()) {
    return;
  }
  cairo_save(cairo_);
  cairo_rectangle(cairo_, box.x0, box.y0, box.width(), box.height());
  cairo_clip(cairo_);
  draw();
  cairo_restore(cairo_);
}

void Compositor::blit(const Op& op, const PixelBox& box) {
  const PixelBox r = op.area.intersected(box);
  if (r.empty()) {
    return;
  }
  pixman_image_t* mask = nullptr;
  if (op.level < 255) {
    reinterpret_cast<unsigned char*>(&maskBits_)[0] = op.level;
    mask = mask_;
  }
  // Where every source pixel is opaque, blending gives the source: a copy is the same, faster.
  const bool copy = op.copy || op.solid.covers(r);
  if (copy) {
    ++stats_.copied;
  } else {
    ++stats_.blended;
  }
  pixman_image_composite32(copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, op.raster->image(), mask, image_,
                           r.x0 - op.x, r.y0 - op.y, 0, 0, r.x0, r.y0, r.width(), r.height());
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
