/*
 * Turns a settings file into checked client settings. load reads and parses the text, then hands
 * the document to fromJson, which checks it key by key and stops at the first bad one. The whole
 * document is kept beside the converted values, and standIn answers from it later.
 */
#include "app/ClientSettings.h"

#include <fstream>
#include <sstream>

namespace quintara::app {

namespace {

// Only these keys are checked to be objects; a key that is not looked up here passes whatever its
// value.
constexpr const char* STAND_INS[] = {"socialNetwork", "billing", "deviceUtility"};

}  // namespace

std::optional<ClientSettings> ClientSettings::load(const std::filesystem::path& file,
                                                   std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed text, an empty file included, comes back as a discarded value,
  // so that must be tested before the document is used.
  nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
  if (document.is_discarded()) {
    error = file.string() + " is not valid JSON";
    return std::nullopt;
  }
  auto settings = fromJson(std::move(document), error);
  if (!settings) {
    error = file.string() + ": " + error;
  }
  return settings;
}

std::optional<ClientSettings> ClientSettings::fromJson(nlohmann::json document,
                                                       std::string& error) {
  if (!document.is_object()) {
    error = "the settings must be a JSON object";
    return std::nullopt;
  }
  ClientSettings settings;
  // An absent key leaves the setting unset, while a key set to null counts as present and is
  // refused.
  if (const auto it = document.find("server"); it != document.end()) {
    const auto& server = *it;
    if (!server.is_object() || !server.contains("host") || !server["host"].is_string() ||
        !server.contains("port") || !server["port"].is_number_integer()) {
      error = "\"server\" must be {\"host\": string, \"port\": number}";
      return std::nullopt;
    }
    const auto address = ServerAddress::parse(server["host"].get<std::string>() + ":" +
                                              std::to_string(server["port"].get<long long>()));
    if (!address) {
      error = "\"server\" needs a host without blanks and a port from 1 to 65535";
      return std::nullopt;
    }
    settings.server_ = address;
  }
  if (const auto it = document.find("http"); it != document.end()) {
    const auto base = it->is_string() ? parseHttpBase(it->get<std::string>()) : std::nullopt;
    if (!base) {
      error = "\"http\" must be an http:// or https:// address";
      return std::nullopt;
    }
    settings.httpBase_ = base;
  }
  for (const char* name : STAND_INS) {
    if (const auto it = document.find(name); it != document.end() && !it->is_object()) {
      error = std::string("\"") + name + "\" must be an object";
      return std::nullopt;
    }
  }
  // Moved only after the last lookup, because the iterators above point into document.
  settings.document_ = std::move(document);
  return settings;
}

nlohmann::json ClientSettings::standIn(const std::string& name) const {
  const auto it = document_.find(name);
  return it != document_.end() ? *it : nlohmann::json::object();
}

}  // namespace quintara::app
