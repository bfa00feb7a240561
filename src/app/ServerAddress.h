#pragma once
// A game server's address as given on the command line or in the settings ("127.0.0.1:8103").

#include <optional>
#include <string>
#include <string_view>

namespace quintara::app {

struct ServerAddress {
  std::string host;
  int port = 0;

  // "HOST:PORT" with a non-empty host free of blanks and a port 1..65535; none otherwise.
  static std::optional<ServerAddress> parse(std::string_view text);
  std::string toString() const { return host + ":" + std::to_string(port); }
  bool operator==(const ServerAddress&) const = default;
};

// Whether text is an http:// or https:// address with a host; the base without a trailing slash.
std::optional<std::string> parseHttpBase(std::string_view text);

// A whole decimal number in [min, max]; none for anything else (signs, blanks, overflow).
std::optional<long long> parseWholeNumber(std::string_view text, long long min, long long max);

}  // namespace quintara::app
