#pragma once
// The settings of the reference server: built-in defaults, then the settings file (JSON), then
// the command line. Every key, limit and path lives here rather than in code.
//
// Settings file (every key optional; relative paths are relative to the file's folder):
//   {"host": "127.0.0.1", "port": 8103, "httpPort": 8080, "dataDir": "data",
//    "startingChips": 100000, "idleTimeoutSeconds": 120, "zone": "QXZone",
//    "billing": {"publicKey": "<64 hex digits>"},
//    "socialNetwork": {"accountsFile": "social-accounts.json", "tokenServiceUrl": ""},
//    "pictureServers": ["http://127.0.0.1:8080"],
//    "storage": {"url": "postgresql://quintara@db.example:5432/quintara"},
//    "bus": {"url": "redis://127.0.0.1:6390", "presenceTtlSeconds": 15}}
// Keys of other modules may sit beside these; they stay readable in `settings`.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quintara::server {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ServerConfig {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8103;      // 0: any free port
  std::uint16_t httpPort = 8080;  // 0: any free port
  std::filesystem::path dataDir;  // empty: defaultDataDir()
  // The database: a SQLite file, or a "postgresql://" URL for several servers on one database;
  // empty: quintara.db in the data directory.
  std::string storageUrl;
  std::int64_t startingChips = 100000;
  std::optional<std::uint64_t> seed;  // none: from the clock
  std::string zone = "QXZone";
  std::chrono::seconds idleTimeout{120};
  // A client that lets this much output pile up unread is dropped.
  std::size_t maxPendingOutputBytes = 8 * 1024 * 1024;
  // Ed25519 public key of the billing sandbox, 64 hex digits; empty refuses every purchase.
  std::string billingPublicKey;
  // Seed accounts of the social-network stand-in; empty: the stand-in knows nobody.
  std::filesystem::path socialAccountsFile;
  // Base address of the social network's token service ("/debug_token"); empty: the stand-in of
  // this very process, asked directly rather than over HTTP.
  std::string tokenServiceUrl;
  // Base addresses ("http://host:port") of the picture servers that avatars may point to;
  // empty: this server's own HTTP services.
  std::vector<std::string> pictureServers;
  // "redis://host:port" of the bus shared by several instances behind one address; empty: this
  // instance runs alone.
  std::string busUrl;
  // How long a player of an instance that died stays signed in on the shared bus.
  std::chrono::seconds presenceTtl{15};
  // The whole settings file as read (an empty object without one).
  nlohmann::json settings = nlohmann::json::object();

  // Reads a settings file over the defaults. Throws ConfigError naming the file and the key.
  static ServerConfig load(const std::filesystem::path& file);
  // The same from parsed JSON; `baseDir` anchors relative paths.
  static ServerConfig fromJson(const nlohmann::json& json, const std::filesystem::path& baseDir);

  // The data directory to use: `dataDir`, or $XDG_DATA_HOME/quintara-server, or
  // ~/.local/share/quintara-server.
  std::filesystem::path resolvedDataDir() const;
  // What Database opens: `storageUrl`, or quintara.db in resolvedDataDir().
  std::string databaseLocation() const;
  // "http://host:port" of the HTTP services as configured.
  std::string httpBase() const;
};

}  // namespace quintara::server
