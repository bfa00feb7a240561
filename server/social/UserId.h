#pragma once
// Player ids travel as decimal text ("friendId", "playerId", the purchase path's {uId}).

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quintara::server {

// The id written in `text`: 1 to 18 decimal digits, nothing else (no sign, no spaces), above 0.
inline std::optional<std::int64_t> parseUserId(std::string_view text) {
  if (text.empty() || text.size() > 18 || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || end != text.data() + text.size() || id <= 0) {
    return std::nullopt;
  }
  return id;
}

}  // namespace quintara::server
