#pragma once
// The server configuration compiled into the program, and its reader. The document's root
// element may have any name; its children `ip`, `port`, `zone`, `debug` and `httpPort` fill a
// ServerConfigData, absent ones keep the defaults. The tunnelling elements are for the
// game-server client of other platforms and are not read.

#include <optional>
#include <string>
#include <string_view>

#include "game/model/ServerConfigData.h"

namespace quintara::game {

class ServerConfigXml {
 public:
  // The embedded document (UTF-8).
  static std::string_view embedded();
  // Parses a document; none, with a one-line reason in `error`, when it is not well-formed XML
  // or a value is out of range (a port outside 1..65535, a debug flag that is not true/false).
  static std::optional<ServerConfigData> parse(std::string_view xml, std::string* error = nullptr);
};

}  // namespace quintara::game
