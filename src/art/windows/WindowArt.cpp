/*
 * Supplies the framed, titled panel and the single centred caption line that windows are composed
 * from, both laid out about x 0 so that a window's origin is its centre.
 */
#include "art/windows/WindowArt.h"

#include "runtime/Graphics.h"

namespace quintara::art {

runtime::Node::Ptr WindowArt::panel(double width, double height, std::string_view title,
                                    const PanelStyle& style) {
  const runtime::Rect r{-width / 2, -height / 2, width, height};
  auto node = Panel::make({}, r, style);
  // A fine inner line inside the border.
  runtime::Graphics& g = node->graphics();
  g.lineStyle(1.5, Palette::kGoldLight, 0.45);
  g.drawRoundRect(r.x + 9, r.y + 9, r.width - 18, r.height - 18, style.radius - 4);
  g.noLineStyle();
  // An empty title adds no label at all.
  if (!title.empty()) {
    node->addChild(Label::shadowed({}, title, LabelStyle{28, Palette::kGoldLight, true},
                                   {r.x, r.y + 16, r.width, 40}, 2));
  }
  return node;
}

runtime::Node::Ptr WindowArt::text(std::string_view text, double size, std::uint32_t colour,
                                   double y, double width) {
  // y is the top of the box, not the baseline: size 20 at y -100 spans -100 to -68, with the text
  // centred between.
  return Label::make({}, text, LabelStyle{size, colour, true}, {-width / 2, y, width, size * 1.6});
}

}  // namespace quintara::art
