/*
 * Writes an int list as compact JSON text and reads it back strictly. parse walks the text once
 * with a single position and gives nullopt at the first thing that does not fit, so a partial list
 * is never returned.
 */
#include "server/slot/IntListText.h"

#include <charconv>

namespace quintara::server {

std::string IntListText::format(const std::vector<std::int32_t>& values) {
  std::string text = "[";
  text.reserve(values.size() * 4 + 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      text += ',';
    text += std::to_string(values[i]);
  }
  text += ']';
  return text;
}

std::optional<std::vector<std::int32_t>> IntListText::parse(std::string_view text) {
  auto skipSpace = [&](std::size_t& at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\n' || text[at] == '\t' || text[at] == '\r')) {
      ++at;
    }
  };
  std::vector<std::int32_t> values;
  std::size_t at = 0;
  skipSpace(at);
  if (at >= text.size() || text[at] != '[')
    return std::nullopt;
  ++at;
  skipSpace(at);
  // "[]" is handled apart because the loop expects a number first; for the same reason "[1,]" is
  // refused.
  if (at < text.size() && text[at] == ']') {
    ++at;
  } else {
    while (true) {
      std::int32_t value = 0;
      const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
      // Covers both a missing number and one outside 32 bits. For "1.5" the number ends at the
      // point, and the comma test below refuses it.
      if (error != std::errc())
        return std::nullopt;
      values.push_back(value);
      at = static_cast<std::size_t>(end - text.data());
      skipSpace(at);
      if (at >= text.size())
        return std::nullopt;
      if (text[at] == ']') {
        ++at;
        break;
      }
      if (text[at] != ',')
        return std::nullopt;
      ++at;
      skipSpace(at);
    }
  }
  skipSpace(at);
  // Only white space may follow the bracket, so "[1]x" is refused.
  if (at != text.size())
    return std::nullopt;
  return values;
}

}  // namespace quintara::server
