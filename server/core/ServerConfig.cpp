/*
 * Builds the server's settings from JSON and derives paths and addresses from them. load reads and
 * parses the file, then hands the object and the file's folder to fromJson, which overwrites
 * defaults key by key through Reader. Absent keys keep their defaults, while a wrong type or range
 * throws ConfigError. load catches that error to put the file name in front.
 */
#include "server/core/ServerConfig.h"

#include <cstdlib>
#include <fstream>

#include "server/bus/RedisConnection.h"

namespace quintara::server {

namespace {

class Reader {
 public:
  Reader(const nlohmann::json& json, std::string where) : json_(json), where_(std::move(where)) {}

  [[noreturn]] void fail(const std::string& key, const std::string& expected) const {
    throw ConfigError(where_ + ": \"" + key + "\" must be " + expected);
  }

  // A null value counts as absent, so writing null in the file keeps the default.
  const nlohmann::json* find(const std::string& key) const {
    auto it = json_.find(key);
    return it == json_.end() || it->is_null() ? nullptr : &*it;
  }

  void text(const std::string& key, std::string& out) const {
    if (const auto* v = find(key)) {
      if (!v->is_string()) {
        fail(key, "a string");
      }
      out = v->get<std::string>();
    }
  }

  template <class Int>
  void integer(const std::string& key, Int& out, std::int64_t min, std::int64_t max) const {
    if (const auto* v = find(key)) {
      // An unsigned value beyond the signed range turns negative in the conversion, so the
      // minimums of 0 and 1 used here refuse it. 8080.0 is refused as well, being a float.
      if (!v->is_number_integer() || v->get<std::int64_t>() < min || v->get<std::int64_t>() > max) {
        fail(key, "an integer from " + std::to_string(min) + " to " + std::to_string(max));
      }
      // The cast loses nothing as long as the caller's min and max fit Int, as 0 to 65535 does for
      // a 16-bit port.
      out = static_cast<Int>(v->get<std::int64_t>());
    }
  }

  void path(const std::string& key, std::filesystem::path& out,
            const std::filesystem::path& baseDir) const {
    std::string text;
    this->text(key, text);
    // An empty string leaves the path as it was. Otherwise "data" with the base folder "/etc/q"
    // becomes "/etc/q/data", while "/srv/data" stays as it is.
    if (!text.empty()) {
      const std::filesystem::path p(text);
      out = p.is_absolute() || baseDir.empty() ? p : baseDir / p;
    }
  }

  Reader object(const std::string& key) const {
    // Static because the returned Reader keeps a reference to it; a missing section then reads as
    // an object without keys.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    const auto* v = find(key);
    if (v != nullptr && !v->is_object()) {
      fail(key, "an object");
    }
    return Reader(v != nullptr ? *v : kEmpty, where_ + ": \"" + key + "\"");
  }

  const nlohmann::json& json() const { return json_; }

 private:
  const nlohmann::json& json_;
  std::string where_;
};

}  // namespace

ServerConfig ServerConfig::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    throw ConfigError("cannot read settings file " + file.string());
  }
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw ConfigError("settings file " + file.string() + " is not valid JSON: " + e.what());
  }
  if (!json.is_object()) {
    throw ConfigError("settings file " + file.string() + " must hold a JSON object");
  }
  try {
    // The file's own folder is the base for relative paths, not the working directory.
    return fromJson(json, file.parent_path());
  } catch (const ConfigError& e) {
    throw ConfigError("settings file " + file.string() + ": " + e.what());
  }
}

ServerConfig ServerConfig::fromJson(const nlohmann::json& json,
                                    const std::filesystem::path& baseDir) {
  ServerConfig config;
  config.settings = json;
  const Reader r(json, "settings");
  r.text("host", config.host);
  r.integer("port", config.port, 0, 65535);
  r.integer("httpPort", config.httpPort, 0, 65535);
  r.path("dataDir", config.dataDir, baseDir);
  r.integer("startingChips", config.startingChips, 0, std::int64_t{1} << 53);
  // The reader needs a plain integer, so the duration goes through a local that starts at the
  // default and keeps it when the key is absent.
  std::int64_t idle = config.idleTimeout.count();
  r.integer("idleTimeoutSeconds", idle, 1, 24 * 3600);
  config.idleTimeout = std::chrono::seconds(idle);
  r.text("zone", config.zone);
  {
    const Reader storage = r.object("storage");
    storage.text("url", config.storageUrl);
    // Anything that is not a PostgreSQL URL is taken as a file name and read again as a path, so
    // "game.db" lands in the settings file's folder.
    if (!config.storageUrl.empty() && !config.storageUrl.starts_with("postgresql://") &&
        !config.storageUrl.starts_with("postgres://")) {
      std::filesystem::path file;
      storage.path("url", file, baseDir);
      config.storageUrl = file.string();
    }
  }
  r.object("billing").text("publicKey", config.billingPublicKey);
  const Reader social = r.object("socialNetwork");
  social.path("accountsFile", config.socialAccountsFile, baseDir);
  social.text("tokenServiceUrl", config.tokenServiceUrl);
  if (const auto* servers = r.find("pictureServers")) {
    if (!servers->is_array()) {
      r.fail("pictureServers", "an array of strings");
    }
    for (const auto& s : *servers) {
      if (!s.is_string()) {
        r.fail("pictureServers", "an array of strings");
      }
      config.pictureServers.push_back(s.get<std::string>());
    }
  }
  const Reader bus = r.object("bus");
  bus.text("url", config.busUrl);
  if (!config.busUrl.empty() && !RedisAddress::parse(config.busUrl)) {
    bus.fail("url", "redis://host:port");
  }
  std::int64_t ttl = config.presenceTtl.count();
  bus.integer("presenceTtlSeconds", ttl, 1, 3600);
  config.presenceTtl = std::chrono::seconds(ttl);
  // Tested after reading, since an explicit "" in the file replaces the default.
  if (config.host.empty()) {
    r.fail("host", "a non-empty address");
  }
  if (config.zone.empty()) {
    r.fail("zone", "a non-empty name");
  }
  return config;
}

// The first usable choice wins: the configured folder, XDG_DATA_HOME, HOME, then the working
// directory. A variable set to an empty string is treated as unset.
std::filesystem::path ServerConfig::resolvedDataDir() const {
  if (!dataDir.empty()) {
    return dataDir;
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "quintara-server";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "quintara-server";
  }
  return std::filesystem::current_path() / "quintara-server-data";
}

std::string ServerConfig::databaseLocation() const {
  return storageUrl.empty() ? (resolvedDataDir() / "quintara.db").string() : storageUrl;
}

std::string ServerConfig::httpBase() const {
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(httpPort);
}

}  // namespace quintara::server
