/*
 * Checks and splits the addresses and numbers that arrive as text from flags and settings. Each
 * parser returns an empty optional for bad input instead of throwing, and ServerAddress::parse
 * relies on parseWholeNumber for its port.
 */
#include "app/ServerAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quintara::app {

namespace {

bool hasBlank(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<long long> parseWholeNumber(std::string_view text, long long min, long long max) {
  // from_chars alone would accept a leading minus sign, so anything but digits is refused first.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    return std::nullopt;
  }
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for long long sets ec, so overflow is refused like a value out of range.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

std::optional<ServerAddress> ServerAddress::parse(std::string_view text) {
  // The last colon splits the text, so "[::1]:8103" gives host "[::1]" and port 8103.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    return std::nullopt;
  }
  const std::string_view host = text.substr(0, colon);
  if (hasBlank(host)) {
    return std::nullopt;
  }
  const auto port = parseWholeNumber(text.substr(colon + 1), 1, 65535);
  if (!port) {
    return std::nullopt;
  }
  return ServerAddress{std::string(host), static_cast<int>(*port)};
}

std::optional<std::string> parseHttpBase(std::string_view text) {
  std::string_view rest;
  if (text.starts_with("http://")) {
    rest = text.substr(7);
  } else if (text.starts_with("https://")) {
    rest = text.substr(8);
  } else {
    return std::nullopt;
  }
  const auto slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  // Blanks are refused anywhere in the address, but '?' and '#' only before the first slash.
  if (host.empty() || hasBlank(text) || host.find_first_of("?#") != std::string_view::npos) {
    return std::nullopt;
  }
  // Removes every trailing slash; the host is known to be non-empty, so the loop ends there at the
  // latest.
  while (text.ends_with('/')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

}  // namespace quintara::app
