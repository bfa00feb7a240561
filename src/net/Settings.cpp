/*
 * Builds a ClientSettings from JSON text, starting from the struct's defaults and replacing a
 * field only when its key is present and acceptable. Loading from a path reads the file into a
 * string, hands it to the text parser and puts the path in front of the reason if that fails. The
 * first problem found ends the parse, so a caller gets complete settings or none.
 */
#include "net/Settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quintara::net {

namespace {
std::optional<ClientSettings> failWith(std::string* error, std::string message) {
  if (error)
    *error = std::move(message);
  return std::nullopt;
}
}  // namespace

std::optional<ClientSettings> parseSettings(const std::string& jsonText, std::string* error) {
  const nlohmann::json json = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded())
    return failWith(error, "settings are not valid JSON");
  if (!json.is_object())
    return failWith(error, "settings are not a JSON object");
  ClientSettings settings;
  if (auto it = json.find("host"); it != json.end()) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      return failWith(error, "settings: \"host\" must be a non-empty string");
    }
    settings.host = it->get<std::string>();
  }
  if (auto it = json.find("port"); it != json.end()) {
    if (!it->is_number_integer())
      return failWith(error, "settings: \"port\" must be an integer");
    // Read as 64 bits so that the range is checked before narrowing: 65537 cast straight to 16
    // bits would become 1 and pass.
    const auto port = it->get<std::int64_t>();
    if (port < 1 || port > 65535)
      return failWith(error, "settings: \"port\" must be 1..65535");
    settings.port = static_cast<std::uint16_t>(port);
  }
  if (auto it = json.find("zone"); it != json.end()) {
    if (!it->is_string())
      return failWith(error, "settings: \"zone\" must be a string");
    settings.zone = it->get<std::string>();
  }
  return settings;
}

std::optional<ClientSettings> loadSettingsFile(const std::string& path, std::string* error) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return failWith(error, "cannot read settings file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string reason;
  auto settings = parseSettings(text.str(), &reason);
  if (!settings)
    return failWith(error, path + ": " + reason);
  return settings;
}

}  // namespace quintara::net
