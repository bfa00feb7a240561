#pragma once
// A node that shows a picture, stretched onto its display size (the picture's own size until
// set otherwise). Smoothing filters the picture when it is drawn at another size; without it
// pixels stay square. Like every node, it is rasterised once per device scale.

#include <memory>
#include <optional>
#include <string>

#include "runtime/Node.h"

namespace quintara::runtime {

class Picture;

class Bitmap : public Node {
 public:
  using Ptr = std::shared_ptr<Bitmap>;

  Bitmap() = default;
  explicit Bitmap(std::shared_ptr<const Picture> picture, bool smoothing = true);
  static Ptr create(std::shared_ptr<const Picture> picture = nullptr, std::string name = {});
  std::string className() const override { return "Bitmap"; }

  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  void setPicture(std::shared_ptr<const Picture> picture);
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool on);
  // The size the picture is shown at, in the node's units.
  double displayWidth() const;
  double displayHeight() const;
  void setSize(double width, double height);
  // Back to the picture's own size.
  void clearSize();

  Rect contentBounds() const override;
  bool hasContent() const override;
  void drawContent(DrawContext& context) const override;

 private:
  std::shared_ptr<const Picture> picture_;
  bool smoothing_ = true;
  std::optional<std::pair<double, double>> size_;
};

}  // namespace quintara::runtime
