/*
 * Checks a client's opening protocol text and version string in order: prefix, major, minor,
 * version length. The first failed check returns the refusal text, which is the same for all of
 * them.
 */
#include "server/core/Handshake.h"

#include <algorithm>

namespace quintara::server {

namespace {

// Any number of digits: the minor is compared with nothing, so it needs no numeric range.
bool digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long,
// counts once.
std::size_t codePoints(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::optional<std::string> handshakeRefusal(std::string_view protocol,
                                            std::string_view clientVersion) {
  static constexpr std::string_view kPrefix = "quintara/";
  static const std::string kRefusal = "Unsupported protocol";
  if (!protocol.starts_with(kPrefix)) {
    return kRefusal;
  }
  std::string_view version = protocol.substr(kPrefix.size());
  const std::size_t dot = version.find('.');
  // Without a dot, npos makes substr keep the whole text: "quintara/1" gives "1". "quintara/1."
  // passes here but is refused below for its empty minor.
  const std::string_view major = version.substr(0, dot);
  if (major != "1") {
    return kRefusal;
  }
  if (dot != std::string_view::npos && !digits(version.substr(dot + 1))) {
    return kRefusal;
  }
  if (codePoints(clientVersion) > kMaxClientVersionLength) {
    return kRefusal;
  }
  return std::nullopt;
}

}  // namespace quintara::server
