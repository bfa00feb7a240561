#pragma once
// The client's settings file (--config): the game server, the HTTP services' base and the
// settings of the desktop stand-ins of the native extensions. A JSON object:
//   {"server": {"host": "127.0.0.1", "port": 8103}, "http": "http://127.0.0.1:8080",
//    "socialNetwork": {...}, "billing": {...}, "deviceUtility": {...}}
// Every key is optional; unknown keys are kept for the layers that read them.

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ServerAddress.h"

namespace quintara::app {

class ClientSettings {
 public:
  // Reads and checks a settings file; on failure returns none and says why in `error` (one line).
  static std::optional<ClientSettings> load(const std::filesystem::path& file, std::string& error);
  // Checks a parsed document; the same rules as load().
  static std::optional<ClientSettings> fromJson(nlohmann::json document, std::string& error);

  const std::optional<ServerAddress>& server() const { return server_; }
  const std::optional<std::string>& httpBase() const { return httpBase_; }
  // The settings object of one stand-in ("socialNetwork", "billing", "deviceUtility"); an empty
  // object when the file has none.
  nlohmann::json standIn(const std::string& name) const;
  const nlohmann::json& document() const { return document_; }

 private:
  nlohmann::json document_ = nlohmann::json::object();
  std::optional<ServerAddress> server_;
  std::optional<std::string> httpBase_;
};

}  // namespace quintara::app
