#pragma once
// How a text field's text looks: one format per field (formatted text may override colour and
// weight in places). Sizes are pixels in the field's own units.

#include <cstdint>
#include <string>

namespace quintara::runtime {

enum class TextAlign { Left, Center, Right };

struct TextFormat {
  // A font name as the art names it; "Arial" and the other common names map to installed
  // families (see TextEngine::families).
  std::string font = "Arial";
  double size = 12;
  std::uint32_t color = 0x000000;  // 0xRRGGBB
  bool bold = false;
  bool italic = false;
  TextAlign align = TextAlign::Left;
  double leading = 0;  // extra pixels between lines

  bool operator==(const TextFormat&) const = default;
};

}  // namespace quintara::runtime
