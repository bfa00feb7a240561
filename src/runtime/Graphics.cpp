/*
 * Records vector drawing calls as a list of commands and later replays them through Cairo. The
 * recording methods track a pen position, then append through add(), which marks the cached bounds
 * stale and notifies the owner. bounds() walks the list to find the area it may cover, and draw()
 * walks it to paint. Styles are commands too, so they affect only the figures recorded after them.
 * Both walks must agree on how far a stroke reaches, or painted pixels could fall outside the
 * reported bounds.
 */
#include "runtime/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/DrawContext.h"
#include "runtime/Picture.h"

namespace quintara::runtime {

namespace {

// Turns a negative size into the same area with a positive one: x = 10 with width -5 becomes x = 5
// with width 5.
Rect normalized(double x, double y, double width, double height) {
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  return {x, y, width, height};
}

Rect inflated(const Rect& r, double by) {
  return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// A rectangle that also counts when it has no area (a horizontal line still covers pixels).
Rect spanOf(Point a, Point b) {
  const double x0 = std::min(a.x, b.x);
  const double y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// Joins two covered areas where either may be degenerate (zero width or height).
Rect join(const Rect& acc, bool& any, const Rect& r) {
  // The first area is taken whole. Joining it with the default rectangle would pull in the origin:
  // {50, 50, 10, 10} would grow to {0, 0, 60, 60}.
  if (!any) {
    any = true;
    return r;
  }
  const double x0 = std::min(acc.x, r.x);
  const double y0 = std::min(acc.y, r.y);
  const double x1 = std::max(acc.right(), r.right());
  const double y1 = std::max(acc.bottom(), r.bottom());
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Gradient Gradient::linear(Point start, Point end, std::vector<GradientStop> stops) {
  Gradient g;
  g.kind = Kind::Linear;
  g.start = start;
  g.end = end;
  g.stops = std::move(stops);
  return g;
}

Gradient Gradient::radial(Point center, double radius, std::vector<GradientStop> stops) {
  // With the focus on the centre, the colours spread evenly in all directions.
  return radial(center, radius, center, std::move(stops));
}

Gradient Gradient::radial(Point center, double radius, Point focus,
                          std::vector<GradientStop> stops) {
  Gradient g;
  g.kind = Kind::Radial;
  g.center = center;
  g.radius = radius;
  g.focus = focus;
  g.stops = std::move(stops);
  return g;
}

Graphics::Graphics(std::function<void()> changed) : changed_(std::move(changed)) {}

Graphics::~Graphics() = default;

void Graphics::add(Command command) {
  commands_.push_back(std::move(command));
  // Marked stale before the callback, so a callback that asks for bounds() gets them with the new
  // command included.
  boundsValid_ = false;
  if (changed_) {
    changed_();
  }
}

void Graphics::clear() {
  // Read before the list is emptied: clearing an empty drawing changes nothing visible, so it
  // sends no notice. Fill and line styles go too, since they live in the list.
  const bool hadCommands = !commands_.empty();
  commands_.clear();
  pen_ = {};
  subpathStart_ = {};
  bounds_ = {};
  boundsValid_ = true;
  if (hadCommands && changed_) {
    changed_();
  }
}

void Graphics::beginFill(std::uint32_t rgb, double alpha) {
  // The top byte of the colour is dropped, so 0xFF102030 is stored as 0x102030; opacity comes from
  // `alpha` alone.
  add(SetFill{Solid{rgb & 0xFFFFFFu, std::clamp(alpha, 0.0, 1.0)}});
}

void Graphics::beginGradientFill(Gradient gradient) {
  add(SetFill{std::make_shared<const Gradient>(std::move(gradient))});
}

void Graphics::endFill() {
  add(SetFill{std::monostate{}});
}

void Graphics::lineStyle(double width, std::uint32_t rgb, double alpha) {
  // Width 0 is a valid hairline, and negative widths become one as well.
  add(SetLine{std::max(width, 0.0), Solid{rgb & 0xFFFFFFu, std::clamp(alpha, 0.0, 1.0)}});
}

void Graphics::lineGradientStyle(double width, Gradient gradient) {
  add(SetLine{std::max(width, 0.0), std::make_shared<const Gradient>(std::move(gradient))});
}

void Graphics::noLineStyle() {
  // The empty paint is what turns strokes off; the width of 0 alone would mean a hairline.
  add(SetLine{0, std::monostate{}});
}

void Graphics::moveTo(double x, double y) {
  pen_ = subpathStart_ = {x, y};
  add(MoveTo{pen_});
}

void Graphics::lineTo(double x, double y) {
  pen_ = {x, y};
  add(LineTo{pen_});
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
  // The cubic with the same shape as the quadratic from the pen through (cx, cy) to (x, y).
  const Point p0 = pen_;
  // Each control point lies two thirds of the way from an end point to (cx, cy). From pen (0, 0)
  // through (3, 3) to (6, 0), c1 is (2, 2) and c2 is (4, 2).
  const Point c1{p0.x + 2.0 / 3.0 * (cx - p0.x), p0.y + 2.0 / 3.0 * (cy - p0.y)};
  const Point c2{x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y)};
  pen_ = {x, y};
  add(CurveTo{c1, c2, pen_});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  pen_ = {x, y};
  add(CurveTo{{c1x, c1y}, {c2x, c2y}, pen_});
}

void Graphics::closePath() {
  // Closing leads back to where the subpath began, so a following curveTo() computes its control
  // points from there.
  pen_ = subpathStart_;
  add(ClosePath{});
}

void Graphics::drawRect(double x, double y, double width, double height) {
  drawRoundRect(x, y, width, height, 0);
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double radius) {
  const Rect r = normalized(x, y, width, height);
  pen_ = subpathStart_ = {r.x, r.y};
  // Corners may take at most half the shorter side: a 10 by 4 rectangle asked for radius 5 gets 2.
  // The upper limit cannot be negative because `r` is normalized, and a negative radius gives
  // square corners.
  add(RectFigure{r, std::clamp(radius, 0.0, std::min(r.width, r.height) / 2)});
}

void Graphics::drawCircle(double x, double y, double radius) {
  radius = std::abs(radius);
  drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
  const Rect box = normalized(x, y, width, height);
  // The pen rests at the middle of the right edge, where the arc in draw() starts and closes;
  // computeBounds() repeats this rule.
  pen_ = subpathStart_ = {box.right(), box.y + box.height / 2};
  add(EllipseFigure{box});
}

void Graphics::drawPicture(std::shared_ptr<const Picture> picture, const Rect& dest, bool smooth) {
  // Null pictures must not enter the list, because draw() dereferences the pointer without a
  // check.
  if (!picture) {
    return;
  }
  add(PictureCommand{std::move(picture), normalized(dest.x, dest.y, dest.width, dest.height),
                     smooth});
}

Rect Graphics::bounds() const {
  // Computed on demand, so a long run of drawing calls costs one walk at the next query. This
  // const method writes the cache.
  if (!boundsValid_) {
    bounds_ = computeBounds();
    boundsValid_ = true;
  }
  return bounds_;
}

Rect Graphics::computeBounds() const {
  Rect acc;
  bool any = false;
  double stroke = 0;  // how far strokes reach beyond the geometry
  Point pen;
  Point start;
  // A stroke of width 4 reaches 2 units out: a line from (0, 0) to (10, 0) spans {0, 0, 10, 0} and
  // covers {-2, -2, 14, 4}. Figures count even when neither fill nor line is set.
  auto coverShape = [&](const Rect& r) { acc = join(acc, any, inflated(r, stroke)); };
  for (const Command& command : commands_) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, SetLine>) {
            const bool strokes = !std::holds_alternative<std::monostate>(c.paint);
            // A hairline is one device pixel: a local unit covers it at any scale down to 0.5.
            stroke = !strokes ? 0 : (c.width == 0 ? 1.0 : c.width / 2);
          } else if constexpr (std::is_same_v<T, MoveTo>) {
            pen = start = c.p;
          } else if constexpr (std::is_same_v<T, LineTo>) {
            coverShape(spanOf(pen, c.p));
            pen = c.p;
          } else if constexpr (std::is_same_v<T, CurveTo>) {
            // A cubic stays inside the hull of its control points.
            coverShape(spanOf(pen, c.p));
            coverShape(spanOf(c.c1, c.c2));
            pen = c.p;
          } else if constexpr (std::is_same_v<T, ClosePath>) {
            pen = start;
          } else if constexpr (std::is_same_v<T, RectFigure>) {
            coverShape(c.r);
            pen = start = {c.r.x, c.r.y};
          } else if constexpr (std::is_same_v<T, EllipseFigure>) {
            coverShape(c.box);
            pen = start = {c.box.right(), c.box.y + c.box.height / 2};
          } else if constexpr (std::is_same_v<T, PictureCommand>) {
            // Pictures are not stroked, so the current line width adds nothing around them.
            acc = join(acc, any, c.dest);
          }
        },
        command);
  }
  return any ? acc : Rect{};
}

void Graphics::draw(DrawContext& context) const {
  cairo_t* cr = context.cairo();
  // `fill` and `line` point into commands_, so the list must not change while draw() runs.
  const Paint* fill = nullptr;
  const SetLine* line = nullptr;
  bool pending = false;

  // Sets a fill or stroke paint as the source; false when there is nothing to paint with.
  auto apply = [cr](const Paint& paint) -> bool {
    if (const auto* solid = std::get_if<Solid>(&paint)) {
      setSourceColor(cr, solid->rgb, solid->alpha);
      return true;
    }
    if (const auto* held = std::get_if<std::shared_ptr<const Gradient>>(&paint)) {
      const Gradient* g = held->get();
      cairo_pattern_t* pattern =
          g->kind == Gradient::Kind::Linear
              ? cairo_pattern_create_linear(g->start.x, g->start.y, g->end.x, g->end.y)
              : cairo_pattern_create_radial(g->focus.x, g->focus.y, 0, g->center.x, g->center.y,
                                            std::max(g->radius, 0.0));
      for (const GradientStop& stop : g->stops) {
        cairo_pattern_add_color_stop_rgba(
            pattern, std::clamp(stop.offset, 0.0, 1.0), ((stop.color >> 16) & 0xFF) / 255.0,
            ((stop.color >> 8) & 0xFF) / 255.0, (stop.color & 0xFF) / 255.0,
            std::clamp(stop.alpha, 0.0, 1.0));
      }
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      cairo_set_source(cr, pattern);
      // cairo_set_source() took its own reference; this gives up only the one from creation.
      cairo_pattern_destroy(pattern);
      return true;
    }
    return false;
  };

  // Paints the path gathered so far with the styles in force, then empties it. It has to run
  // before a style changes or a picture is drawn, otherwise earlier figures would get the later
  // style or end up above the picture.
  auto flush = [&] {
    if (!pending) {
      return;
    }
    if (fill && apply(*fill)) {
      // The path is preserved for the stroke, which goes on top of the fill and so stays visible
      // over its full width.
      cairo_fill_preserve(cr);
    }
    if (line && apply(line->paint)) {
      if (line->width == 0) {
        // The path is kept in device space, so this strokes one device pixel wide.
        cairo_save(cr);
        // The source was set before this switch, and Cairo fixes a pattern to the matrix in force
        // at that moment, so gradients keep their local coordinates.
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke_preserve(cr);
        cairo_restore(cr);
      } else {
        cairo_set_line_width(cr, line->width);
        cairo_stroke_preserve(cr);
      }
    }
    cairo_new_path(cr);
    pending = false;
  };

  cairo_save(cr);
  cairo_new_path(cr);
  // Figures between two flushes share one path, so overlaps cut holes: a rectangle drawn inside
  // another leaves a gap in the fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // Round joins and caps never reach farther than half the line width, which computeBounds()
  // relies on; mitred corners would stick out beyond it.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const Command& command : commands_) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, SetFill>) {
            flush();
            fill = std::holds_alternative<std::monostate>(c.paint) ? nullptr : &c.paint;
          } else if constexpr (std::is_same_v<T, SetLine>) {
            flush();
            line = std::holds_alternative<std::monostate>(c.paint) ? nullptr : &c;
          } else if constexpr (std::is_same_v<T, MoveTo>) {
            cairo_move_to(cr, c.p.x, c.p.y);
          } else if constexpr (std::is_same_v<T, LineTo>) {
            if (!cairo_has_current_point(cr)) {
              cairo_move_to(cr, 0, 0);
            }
            cairo_line_to(cr, c.p.x, c.p.y);
            pending = true;
          } else if constexpr (std::is_same_v<T, CurveTo>) {
            if (!cairo_has_current_point(cr)) {
              cairo_move_to(cr, 0, 0);
            }
            cairo_curve_to(cr, c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.p.x, c.p.y);
            pending = true;
          } else if constexpr (std::is_same_v<T, ClosePath>) {
            cairo_close_path(cr);
          } else if constexpr (std::is_same_v<T, RectFigure>) {
            const Rect& r = c.r;
            if (c.radius <= 0) {
              cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            } else {
              constexpr double q = std::numbers::pi / 2;
              // Without a new subpath, cairo_arc() would first draw a line from the current point
              // to the start of the arc.
              cairo_new_sub_path(cr);
              // Four quarter arcs run clockwise on screen from the top right corner; Cairo adds
              // the straight sides between them.
              cairo_arc(cr, r.right() - c.radius, r.y + c.radius, c.radius, -q, 0);
              cairo_arc(cr, r.right() - c.radius, r.bottom() - c.radius, c.radius, 0, q);
              cairo_arc(cr, r.x + c.radius, r.bottom() - c.radius, c.radius, q, 2 * q);
              cairo_arc(cr, r.x + c.radius, r.y + c.radius, c.radius, 2 * q, 3 * q);
              cairo_close_path(cr);
            }
            // Puts the current point on the top left corner, where drawRoundRect() left the pen;
            // after the rounded form it would be elsewhere.
            cairo_move_to(cr, r.x, r.y);
            pending = true;
          } else if constexpr (std::is_same_v<T, EllipseFigure>) {
            const Rect& b = c.box;
            // A zero side would make the scale below singular, which puts the whole Cairo context
            // into an error state.
            if (b.width > 0 && b.height > 0) {
              cairo_save(cr);
              cairo_translate(cr, b.x + b.width / 2, b.y + b.height / 2);
              cairo_scale(cr, b.width / 2, b.height / 2);
              cairo_new_sub_path(cr);
              cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
              cairo_close_path(cr);
              // The path survives the restore but the scale does not, so the later stroke is not
              // stretched with the ellipse.
              cairo_restore(cr);
              pending = true;
            }
          } else if constexpr (std::is_same_v<T, PictureCommand>) {
            flush();
            context.drawPicture(*c.picture, c.dest, c.smooth);
          }
        },
        command);
  }
  // The last figures have no later style change or picture to trigger their painting.
  flush();
  cairo_restore(cr);
}

}  // namespace quintara::runtime
