#pragma once
// Bold sans-serif labels: one-line, non-selectable text fields that take no input, laid out in a
// box and centred in it vertically; the shadowed form adds a dark copy underneath.

#include <cstdint>
#include <string>
#include <string_view>

#include "art/toolkit/Palette.h"
#include "runtime/Geometry.h"
#include "runtime/TextField.h"

namespace quintara::art {

struct LabelStyle {
  double size = 20;
  std::uint32_t colour = Palette::kCream;
  bool bold = true;
  runtime::TextAlign align = runtime::TextAlign::Center;
  std::string font = "DejaVu Sans";
};

class Label {
 public:
  static runtime::TextFormat format(const LabelStyle& style);
  // A label whose box is `box` wide, its text vertically centred in `box`.
  static runtime::TextField::Ptr make(std::string name, std::string_view text,
                                      const LabelStyle& style, const runtime::Rect& box);
  // A container with a dark shadow `offset` below-right of the label; the label is named, the
  // shadow is not.
  static runtime::Node::Ptr shadowed(std::string name, std::string_view text,
                                     const LabelStyle& style, const runtime::Rect& box,
                                     double offset = 2, std::uint32_t shadow = Palette::kInk);
};

}  // namespace quintara::art
