#pragma once
// The HTTP services of the reference server on one port (cpp-httplib, its own listener thread
// and worker pool): the cross-domain policy, the stock avatars, the social-network stand-in
// ("/{id}/picture", "/debug_token", "/me") and the purchase verification post. Bounded against
// hostile clients (HttpLimits): only the purchase post may carry a body, of at most 64 KiB once
// decoded however it is framed; a request must arrive within 10 s; an address holds at most 16
// connections.
//
// Threads: requests are served on httplib's workers. The pictures and the seed accounts are
// read-only after start-up; the only game state touched, the crediting of purchases, runs on the
// game thread through `RunOnGame`, in the same database and Ledger as every command.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "server/http/HttpLimits.h"
#include "server/http/ProfilePictures.h"
#include "server/http/PurchaseVerifier.h"
#include "server/http/SocialAccounts.h"
#include "server/http/StockAvatars.h"

namespace quintara::server {

class CommandContext;
class GameServer;
class GuardedHttpServer;
class Logger;

// Runs `task` on the game thread with a context of player `userId` (online or not), in one
// transaction, pushes what it marked, and returns when it is done; rethrows what it threw.
// Called from HTTP worker threads.
using RunOnGame =
    std::function<void(std::int64_t userId, const std::function<void(CommandContext&)>& task)>;

struct HttpServicesSetup {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  // 0: any free port
  std::filesystem::path dataDir;
  std::shared_ptr<const SocialAccounts> accounts;
  // Ed25519 public key of the billing sandbox in hex; empty refuses every purchase.
  std::string billingPublicKey;
  RunOnGame runOnGame;
  HttpLimits limits;
};

class HttpServices {
 public:
  // Draws what is missing, binds the port and starts serving. Throws std::runtime_error naming
  // the address when the port is in use, the data directory when it cannot be written, and
  // std::invalid_argument for a malformed billing key. `logger` outlives this object.
  HttpServices(HttpServicesSetup setup, Logger& logger);
  // Stops listening, finishes the requests in progress and joins the threads.
  ~HttpServices();
  HttpServices(const HttpServices&) = delete;
  HttpServices& operator=(const HttpServices&) = delete;

  // RunOnGame through the core's GameServer::callAs; a task that does not finish within
  // `timeout` (the game thread stopping or stuck) fails the post, which the client may repeat.
  static RunOnGame through(GameServer& game,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The port actually bound (the chosen one when 0 was asked for).
  std::uint16_t port() const { return port_; }

 private:
  void addRoutes();

  HttpServicesSetup setup_;
  Logger& logger_;
  StockAvatars avatars_;
  ProfilePictures pictures_;
  std::optional<PurchaseVerifier> verifier_;
  std::unique_ptr<GuardedHttpServer> server_;
  std::uint16_t port_ = 0;
  std::atomic<bool> listenerDone_{false};
  std::thread listener_;
};

}  // namespace quintara::server
