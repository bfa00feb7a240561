#pragma once
// A node's vector drawing, recorded as commands and replayed by Cairo when the node's raster is
// made (never per frame while the raster is valid). Every change calls the owner's change
// callback so the node can mark its raster stale.
//
// A fill covers the figures and path segments drawn since it began; beginning another fill,
// ending it or changing the line style finishes what was drawn so far (filled, then outlined).
// Figures (rectangles, circles, ...) are closed; paths are filled with the even-odd rule, so a
// figure drawn inside another in the same fill cuts a hole. Coordinates are the node's local
// units; colours are 0xRRGGBB with a separate alpha from 0 to 1.

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "runtime/Geometry.h"

namespace quintara::runtime {

class DrawContext;
class Picture;

struct GradientStop {
  double offset = 0;  // 0 to 1 along the gradient
  std::uint32_t color = 0;
  double alpha = 1;
};

struct Gradient {
  enum class Kind { Linear, Radial };
  Kind kind = Kind::Linear;
  std::vector<GradientStop> stops;
  // Linear: the colours run from `start` (offset 0) to `end` (offset 1).
  Point start;
  Point end;
  // Radial: circles around `center` out to `radius`; the innermost colour sits at `focus`.
  Point center;
  double radius = 0;
  Point focus;

  static Gradient linear(Point start, Point end, std::vector<GradientStop> stops);
  static Gradient radial(Point center, double radius, std::vector<GradientStop> stops);
  static Gradient radial(Point center, double radius, Point focus, std::vector<GradientStop> stops);
};

class Graphics {
 public:
  // `changed` runs after every change (the owning node's invalidateContent); may be empty.
  explicit Graphics(std::function<void()> changed = {});
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // Forgets every command and the current fill and line style.
  void clear();
  bool empty() const { return commands_.empty(); }
  std::size_t commandCount() const { return commands_.size(); }

  // ----- fill and line
  void beginFill(std::uint32_t rgb, double alpha = 1);
  void beginGradientFill(Gradient gradient);
  void endFill();
  // A stroke of that width from now on; width 0 is a hairline of one device pixel.
  void lineStyle(double width, std::uint32_t rgb = 0, double alpha = 1);
  // A gradient stroke from now on.
  void lineGradientStyle(double width, Gradient gradient);
  // No stroke from now on.
  void noLineStyle();

  // ----- paths
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  // Quadratic curve through the control point (cx, cy).
  void curveTo(double cx, double cy, double x, double y);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void closePath();

  // ----- figures
  void drawRect(double x, double y, double width, double height);
  // Corners are quarter circles of `radius` (clamped to half the shorter side).
  void drawRoundRect(double x, double y, double width, double height, double radius);
  void drawCircle(double x, double y, double radius);
  // The ellipse inside the box (x, y, width, height).
  void drawEllipse(double x, double y, double width, double height);

  // ----- pictures: drawn over what came before, stretched onto `dest`
  void drawPicture(std::shared_ptr<const Picture> picture, const Rect& dest, bool smooth = true);

  // What the commands cover in local units, strokes included; empty when nothing is drawn.
  // Cached: cheap to call every frame.
  Rect bounds() const;
  // Replays the commands (rasterising; not a per-frame call).
  void draw(DrawContext& context) const;

 private:
  struct Solid {
    std::uint32_t rgb;
    double alpha;
  };
  // A gradient is held apart: most commands are points, and every command is as large as the
  // largest alternative.
  using Paint = std::variant<std::monostate, Solid, std::shared_ptr<const Gradient>>;
  struct SetFill {
    Paint paint;
  };
  struct SetLine {
    double width;
    Paint paint;  // monostate: no stroke
  };
  struct MoveTo {
    Point p;
  };
  struct LineTo {
    Point p;
  };
  struct CurveTo {
    Point c1, c2, p;  // cubic; quadratic curves are stored raised to cubic
  };
  struct ClosePath {};
  struct RectFigure {
    Rect r;
    double radius;
  };
  struct EllipseFigure {
    Rect box;
  };
  struct PictureCommand {
    std::shared_ptr<const Picture> picture;
    Rect dest;
    bool smooth;
  };
  using Command = std::variant<SetFill, SetLine, MoveTo, LineTo, CurveTo, ClosePath, RectFigure,
                               EllipseFigure, PictureCommand>;

  void add(Command command);
  Rect computeBounds() const;

  std::vector<Command> commands_;
  std::function<void()> changed_;
  Point pen_;           // the current point while recording, for quadratic curves
  Point subpathStart_;  // where closePath returns to
  mutable Rect bounds_;
  mutable bool boundsValid_ = true;
};

}  // namespace quintara::runtime
