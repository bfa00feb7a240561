#pragma once
// A rounded bar (a capsule along y) that keeps its round ends when the node is stretched along
// its length: the thin bars whose length the game sets by scaling (a list's scroll thumb and
// track). The capsule is drawn at the length it shows at and squeezed back into its own area, so
// the ends stay half circles. Redrawn only when the node is rasterised anew, never per frame.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Geometry.h"
#include "runtime/Node.h"

namespace quintara::art {

struct PillStyle {
  std::uint32_t left = 0xFFFFFF;   // the body's colour across its width, left edge
  std::uint32_t right = 0xFFFFFF;  // and right edge
  double alpha = 1;
  std::uint32_t border = 0x000000;
  double borderWidth = 0;  // 0: no border
  double borderAlpha = 1;
  // Opacity of the white highlight along the left half (0: none).
  double gloss = 0;
};

class PillShape : public runtime::Node {
 public:
  PillShape(runtime::Rect area, PillStyle style);
  static std::shared_ptr<PillShape> create(std::string name, runtime::Rect area, PillStyle style);
  std::string className() const override { return "PillShape"; }

  const runtime::Rect& area() const { return area_; }

  runtime::Rect contentBounds() const override { return area_; }
  bool hasContent() const override { return !area_.empty(); }
  void drawContent(runtime::DrawContext& context) const override;

 private:
  runtime::Rect area_;
  PillStyle style_;
};

}  // namespace quintara::art
