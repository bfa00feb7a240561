#pragma once
// A drawing that keeps its shape when it is stretched along x: the pieces of a bar that the
// game widens to the screen (setWidth on a background, a panel, a button) would otherwise get
// oval corners and squashed icons. The drawer is asked for the drawing at the width the shape
// shows at, in units as tall as the shape's, and the result is squeezed back into the shape's
// own area; so corners stay round and an icon drawn at the right end stays at the right end.
// The drawing is redone only when the node is rasterised anew (a new scale), never per frame.

#include <functional>
#include <memory>
#include <string>

#include "runtime/Geometry.h"
#include "runtime/Node.h"

namespace quintara::runtime {
class Graphics;
}

namespace quintara::art {

class StretchShape : public runtime::Node {
 public:
  // Draws into `g` filling `area`, whose width is the stretched one.
  using Drawer = std::function<void(runtime::Graphics& g, const runtime::Rect& area)>;

  StretchShape(runtime::Rect area, Drawer drawer);
  static std::shared_ptr<StretchShape> create(std::string name, runtime::Rect area, Drawer drawer);
  std::string className() const override { return "StretchShape"; }

  const runtime::Rect& area() const { return area_; }

  runtime::Rect contentBounds() const override { return area_; }
  bool hasContent() const override { return !area_.empty(); }
  void drawContent(runtime::DrawContext& context) const override;

 private:
  runtime::Rect area_;
  Drawer drawer_;
};

}  // namespace quintara::art
