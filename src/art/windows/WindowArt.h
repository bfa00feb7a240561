#pragma once
// The chrome of the machine screen's windows, drawn around the window's origin: a framed panel
// with a title, and the windows' text styles.

#include <string_view>

#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Node.h"

namespace quintara::art {

class WindowArt {
 public:
  // A gold-framed wine panel `width` x `height` centred on the origin, with the title near its
  // top edge (none when empty).
  static runtime::Node::Ptr panel(double width, double height, std::string_view title,
                                  const PanelStyle& style = Panel::frame());
  // Static text (takes no input) centred on x = 0 over the box's width.
  static runtime::Node::Ptr text(std::string_view text, double size, std::uint32_t colour, double y,
                                 double width);
};

}  // namespace quintara::art
