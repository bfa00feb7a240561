/*
 * Decides which display names and avatar addresses a player may have. cleanDisplayName trims a
 * name and walks it one code point at a time, refusing bad UTF-8 and control characters.
 * AvatarRules compares an address with the stock pictures and then with the player's own social
 * picture on the configured servers. Refusals are empty optionals, and with no server configured
 * no avatar is accepted.
 */
#include "server/social/ProfileRules.h"

#include <array>

namespace quintara::server {

namespace {

// Decodes one UTF-8 code point at `i`, advancing it; nothing for a malformed or overlong one.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // The last continuation byte sits at i + extra, so that index must lie inside the text.
  if (i + extra >= text.size()) {
    return std::nullopt;
  }
  // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr std::array<char32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
  // kSmallest is indexed by the number of continuation bytes. C0 80 decodes to 0, below 0x80, and
  // is refused as overlong; surrogates and values beyond 0x10FFFF are refused too.
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  i += extra + 1;
  return cp;
}

bool isControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// 1 to 65535 in decimal.
bool isPort(std::string_view text) {
  // Five digits at most keep value within 99999, so the int cannot overflow before the final range
  // test.
  if (text.empty() || text.size() > 5 || text.front() == '0') {
    return false;
  }
  int value = 0;
  for (const char c : text) {
    if (!isDigit(c)) {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
}

// A host name or IPv4 address (letters, digits, '-' and '.'), or an IPv6 address in brackets,
// then an optional ":port". No user, path, query or fragment.
bool isAuthority(std::string_view authority) {
  std::string_view rest;
  // Bracketed addresses contain colons themselves, so they are split at the bracket and not at the
  // first colon.
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) {
      return false;
    }
    for (const char c : authority.substr(1, close - 1)) {
      if (!isHexDigit(c) && c != ':' && c != '.') {
        return false;
      }
    }
    rest = authority.substr(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    // Without a colon, substr takes the whole text as the host. With "a:1:2" the rest is ":1:2",
    // and isPort fails on the second colon.
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || host.size() > 253) {
      return false;
    }
    for (const char c : host) {
      if (!isLetter(c) && !isDigit(c) && c != '-' && c != '.') {
        return false;
      }
    }
    rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
}

// "http://" or "https://" and an authority, nothing after it.
bool isWebOrigin(std::string_view origin) {
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (origin.starts_with(scheme)) {
      return isAuthority(origin.substr(scheme.size()));
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> cleanDisplayName(std::string_view raw) {
  const auto first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  // Only outer spaces go; inner ones stay. For "  Ann B " first is 2 and the last non-space is 6,
  // giving 5 characters.
  const std::string_view name = raw.substr(first, raw.find_last_not_of(' ') - first + 1);
  std::size_t count = 0;
  for (std::size_t i = 0; i < name.size();) {
    const auto cp = nextCodePoint(name, i);
    // The limit counts code points, not bytes, so accented letters do not shorten the allowed
    // name.
    if (!cp || isControl(*cp) || ++count > kMaxDisplayNameLength) {
      return std::nullopt;
    }
  }
  return std::string(name);
}

AvatarRules::AvatarRules(std::vector<std::string> pictureServers)
    : servers_(std::move(pictureServers)) {
  for (std::string& server : servers_) {
    // Trailing slashes are dropped because the social picture path compared in accepted starts
    // with its own "/".
    while (!server.empty() && server.back() == '/') {
      server.pop_back();
    }
  }
}

std::optional<std::string> AvatarRules::accepted(std::string_view avatar,
                                                 const std::optional<std::string>& socialId) const {
  if (servers_.empty()) {
    return std::nullopt;
  }
  for (int n = 1; n <= kStockAvatarCount; ++n) {
    const std::string path = stockAvatarPath(n);
    // A stock picture is recognised on any web origin, but the result is rebuilt on the first
    // configured server, so the host sent by the client is not kept.
    if (avatar.ends_with(path) && isWebOrigin(avatar.substr(0, avatar.size() - path.size()))) {
      return servers_.front() + path;
    }
  }
  if (!socialId) {
    return std::nullopt;
  }
  for (const std::string& server : servers_) {
    if (!avatar.starts_with(server)) {
      continue;
    }
    const std::string_view path = avatar.substr(server.size());
    for (const char* type : {"square", "normal", "large"}) {
      // The whole remainder must match, so a longer host name that merely begins with server
      // fails, as does another player's id or an extra parameter.
      if (path == "/" + *socialId + "/picture?type=" + type) {
        return std::string(avatar);
      }
    }
  }
  return std::nullopt;
}

std::vector<std::string> AvatarRules::stockAvatars() const {
  std::vector<std::string> list;
  if (!servers_.empty()) {
    for (int n = 1; n <= kStockAvatarCount; ++n) {
      list.push_back(servers_.front() + stockAvatarPath(n));
    }
  }
  return list;
}

}  // namespace quintara::server
