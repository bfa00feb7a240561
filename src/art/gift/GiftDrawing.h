#pragma once
// The gift game's drawing kit in the Commoner look (bronze boxes with green ribbons on green
// felt, gold highlights): panels, gift boxes, the three gift pictures' motifs and labels. Each
// motif draws into a Graphics around the given place in local units; nothing here keeps state.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Geometry.h"
#include "runtime/Graphics.h"
#include "runtime/Node.h"
#include "runtime/TextField.h"

namespace quintara::art {

struct GiftColours {
  static constexpr std::uint32_t kFeltLight = 0x2C9A5C;
  static constexpr std::uint32_t kFelt = 0x1F7A47;
  static constexpr std::uint32_t kFeltDark = 0x0E3D22;
  static constexpr std::uint32_t kBronzeLight = 0xF0B27A;
  static constexpr std::uint32_t kBronze = 0xB8733A;
  static constexpr std::uint32_t kBronzeDark = 0x5E3415;
  static constexpr std::uint32_t kRibbonLight = 0x6FD49A;
  static constexpr std::uint32_t kRibbon = 0x2E9E5B;
  static constexpr std::uint32_t kRibbonDark = 0x145A32;
  static constexpr std::uint32_t kGoldLight = 0xFFE7A0;
  static constexpr std::uint32_t kGold = 0xE9B53D;
  static constexpr std::uint32_t kGoldDark = 0x8F6212;
  static constexpr std::uint32_t kCream = 0xFFF5DC;
  static constexpr std::uint32_t kWine = 0x5A1022;
  static constexpr std::uint32_t kInk = 0x14060A;
  static constexpr std::uint32_t kHighlight = 0xFFCC00;
};

struct GiftLabelStyle {
  double size = 20;
  std::uint32_t colour = GiftColours::kCream;
  bool bold = true;
  runtime::TextAlign align = runtime::TextAlign::Center;
};

class GiftDrawing {
 public:
  static constexpr std::string_view kFont = "DejaVu Sans";

  // A rounded panel: vertical gradient, a border drawn inside the rectangle (so the panel
  // measures exactly `r`) and a gloss on its upper part.
  static void panel(runtime::Graphics& g, const runtime::Rect& r, std::uint32_t top,
                    std::uint32_t bottom, std::uint32_t border, double borderWidth, double radius,
                    double gloss = 0.18);
  // A wrapped gift box filling `box`: lid, body, a ribbon crossing both and a bow on top.
  static void giftBox(runtime::Graphics& g, const runtime::Rect& box, bool withBow = true);
  // The same box opened: the body with its dark inside, the lid leaning against it.
  static void openBox(runtime::Graphics& g, const runtime::Rect& box);
  // A stack of chips with a gold coin on top, centred on (cx, cy), about 2r wide.
  static void chipStack(runtime::Graphics& g, double cx, double cy, double r);
  // A gold key lying across (cx, cy), `length` long.
  static void key(runtime::Graphics& g, double cx, double cy, double length);
  // A four-leaf clover on a gold coin, radius r.
  static void clover(runtime::Graphics& g, double cx, double cy, double r);
  // A soft glow: a radial gradient from `colour` to transparent.
  static void glow(runtime::Graphics& g, double cx, double cy, double r, std::uint32_t colour,
                   double alpha = 0.8);
  // A five-pointed star.
  static void star(runtime::Graphics& g, double cx, double cy, double outer, double inner,
                   std::uint32_t colour, double alpha = 1);

  static runtime::TextFormat format(const GiftLabelStyle& style);
  // A one-line label that takes no input, in a box of `box`'s width, vertically centred in it.
  static runtime::TextField::Ptr label(std::string name, std::string_view text,
                                       const GiftLabelStyle& style, const runtime::Rect& box);
  // The same over a dark shadow; the container is named, the label inside carries no name.
  static runtime::Node::Ptr shadowedLabel(std::string name, std::string_view text,
                                          const GiftLabelStyle& style, const runtime::Rect& box);
  // A node that draws nothing but a figure made by `draw`, taking no input.
  template <class Draw>
  static runtime::Node::Ptr shape(std::string name, Draw&& draw) {
    auto node = runtime::Node::create(std::move(name));
    draw(node->graphics());
    node->setMouseEnabled(false);
    return node;
  }
};

}  // namespace quintara::art
