#pragma once
// Settings of the game-server client: where the server is and which zone to log into.
//
// File format (JSON, UTF-8), every key optional, unknown keys ignored:
//
//   { "host": "127.0.0.1", "port": 8103, "zone": "QXZone" }
//
// "host" is a non-empty string (an address or a host name), "port" an integer 1..65535, "zone" a
// string. A key of the wrong type, a port out of range, a file that cannot be read or text that
// is not a JSON object makes the load fail with a one-line reason.

#include <cstdint>
#include <optional>
#include <string>

namespace quintara::net {

struct ClientSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8103;
  std::string zone = "QXZone";
  bool operator==(const ClientSettings&) const = default;
};

// The settings file the game looks for when it has no embedded configuration.
inline constexpr const char* kDefaultSettingsFile = "quintara-client.json";

std::optional<ClientSettings> parseSettings(const std::string& jsonText,
                                            std::string* error = nullptr);
// Reads the whole file synchronously (a small local file).
std::optional<ClientSettings> loadSettingsFile(const std::string& path,
                                               std::string* error = nullptr);

}  // namespace quintara::net
