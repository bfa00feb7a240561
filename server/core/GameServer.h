#pragma once
// The game port of the reference server: accepts connections, runs the handshake, the zone
// login ("QXZone"), the lobby room ("QXRoom", id 1), the extension requests through the
// CommandRegistry (one database transaction per request), the own-user variable updates and the
// buddy presence. Everything runs on the thread that runs the io_context (the game thread); only
// post(), call() and callAs() may be used from other threads.
//
// Several instances may run behind one address, sharing the database and a MessageBus: then the
// presence (who is signed in, one sign-in per account) is the bus's, and what a request marks for
// players connected to another instance reaches them through it, that instance reading the
// state from the database when it sends.
//
// Lifetime: the io_context, the database, the registry, the verifier, the logger, the clock and
// the bus outlive the server; the verifier must not call back after the io_context is gone.

#include <asio.hpp>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "net/TypedObject.h"
#include "server/bus/MessageBus.h"
#include "server/core/CommandContext.h"
#include "server/core/Connection.h"
#include "server/core/PushFanOut.h"
#include "server/core/ServerConfig.h"

namespace quintara::server {

class Clock;
class Database;
class Logger;
class RequestContext;
class TokenVerifier;
struct SignIn;

inline constexpr std::int32_t kLobbyRoomId = 1;
inline constexpr std::string_view kLobbyRoomName = "QXRoom";
inline constexpr std::string_view kPingCommand = "pingServer";
inline constexpr std::string_view kAlreadyLoggedIn = "User {0} is already logged in Zone {1}";

class GameServer final : private Connection::Listener {
 public:
  GameServer(asio::io_context& io, ServerConfig config, Database& db,
             const CommandRegistry& registry, TokenVerifier& verifier, Logger& logger,
             const Clock& clock, MessageBus* bus = nullptr);
  ~GameServer() override;
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // How many players signed in on other instances signedInPlayers() names at most: a sample for
  // announcements, not a census.
  static constexpr std::size_t kSignedInElsewhereSample = 100;

  // Binds the configured host and port, starts accepting and receiving from the bus. Throws
  // std::system_error when the address cannot be used (port in use, unknown host).
  void listen();
  // The port actually bound (useful with port 0).
  std::uint16_t port() const;
  // Closes the listener and every connection, signing everyone out. Idempotent.
  void stop();

  // Thread-safe: runs `task` on the game thread.
  void post(std::function<void()> task);
  // Thread-safe: runs `work` on the game thread and hands back its result (or exception). The
  // future is never ready if the game thread has stopped, so wait with a timeout.
  template <class F>
  auto call(F work) -> std::future<std::invoke_result_t<F&>>;
  // Thread-safe: runs `work` on the game thread as a request of player `userId` would run: in
  // one transaction (rolled back if it throws, run again if it lost a race with another server),
  // and the marked user-variable and buddy updates are sent after the commit. For work that
  // starts elsewhere, e.g. a purchase credited by the HTTP services.
  template <class F>
  auto callAs(std::int64_t userId, F work)
      -> std::future<std::invoke_result_t<F&, CommandContext&>>;

  // Game thread: what callAs() runs. Throws what `work` throws, after the rollback.
  void runAs(std::int64_t userId, const std::function<void(CommandContext&)>& work);
  // Game thread: closes connections that sent nothing for the idle timeout. Runs every second
  // on its own; tests with a manual clock call it directly.
  void sweepIdleConnections();

  std::size_t connectionCount() const { return connections_.size(); }
  // Signed in here or on another instance.
  bool isOnline(std::int64_t userId) const;
  // Everyone signed in here, then a sample of those signed in on other instances.
  std::vector<std::int64_t> signedInPlayers() const;

 private:
  void onFrame(Connection& connection, const wire::Frame& frame) override;
  void onClosed(Connection& connection) override;

  void accept();
  void scheduleSweep();

  void onHandshake(Connection& c, const wire::Handshake& handshake);
  void onLogin(Connection& c, const wire::LoginRequest& request);
  void completeLogin(Connection& c, const SignIn& signIn, const std::string& socialId);
  void onJoinRoom(Connection& c, const wire::JoinRoomRequest& request);
  void onLeaveRoom(Connection& c, const wire::LeaveRoomRequest& request);
  void onExtension(Connection& c, const wire::ExtensionRequest& request);

  // Sends what a finished request marked, in the order of the contract: the sender's own
  // variables and buddy list changes, the answer, other players' variables, followers' buddy
  // updates, other players' buddy list changes, room pushes.
  void deliver(const RequestContext& context, Connection* sender, std::string_view command,
               const std::optional<net::TypedObject>& answer);
  void sendAnswer(Connection& c, std::string_view command, const net::TypedObject& params);
  // A LoginResult refusing the login; the connection stays signed in as it was.
  void sendLoginFailure(Connection& c, std::string message);
  // The same, then the connection closes once it is sent: a connection gets one try at signing
  // in, so that a refused one cannot be used to try again and again.
  void refuseLogin(Connection& c, std::string message);
  void sendVariables(Connection& c, std::int64_t userId, const std::vector<std::string>& names);
  void sendBuddyList(Connection& c, std::int64_t userId);
  // A BuddyUpdate of one buddy of the player on `c`: as the buddy is now, or only its name when
  // the account is gone.
  void sendBuddyChange(Connection& c, std::int64_t buddyId, bool removed);
  // A BuddyUpdate with the player's current state to every online player who follows them;
  // `relay`: also to those on other instances.
  void notifyFollowers(std::int64_t userId, bool relay = true);
  void pushToRoom(const std::string& command, const net::TypedObject& params);
  void pushEncodedToRoom(std::string_view frames);
  // Game thread: what another instance published.
  void onBusMessage(const BusMessage& message);
  // Per entry: signed in, here or elsewhere, with one look-up on the bus for all of them.
  std::vector<bool> onlineFlags(const std::vector<std::int64_t>& userIds) const;
  Connection* connectionOf(std::int64_t userId) const;
  void signOut(std::int64_t userId);
  std::string who(const Connection& c) const;

  asio::io_context& io_;
  ServerConfig config_;
  Database& db_;
  const CommandRegistry& registry_;
  TokenVerifier& verifier_;
  Logger& logger_;
  const Clock& clock_;
  std::mt19937_64 random_;

  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer sweepTimer_;
  asio::steady_timer acceptRetryTimer_;
  std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> connections_;
  std::unordered_map<std::int64_t, std::uint64_t> sessions_;  // player -> connection id
  std::uint64_t nextConnectionId_ = 1;
  PushFanOut fanOut_;
  std::unique_ptr<MessageBus> ownBus_;
  MessageBus& bus_;
  bool stopped_ = false;
  // Expires with the server, so that callbacks from other threads can tell it is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

template <class F>
auto GameServer::call(F work) -> std::future<std::invoke_result_t<F&>> {
  using Result = std::invoke_result_t<F&>;
  auto promise = std::make_shared<std::promise<Result>>();
  auto future = promise->get_future();
  asio::post(io_, [promise, work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
        promise->set_value();
      } else {
        promise->set_value(work());
      }
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return future;
}

template <class F>
auto GameServer::callAs(std::int64_t userId, F work)
    -> std::future<std::invoke_result_t<F&, CommandContext&>> {
  using Result = std::invoke_result_t<F&, CommandContext&>;
  return call([this, userId, work = std::move(work)]() mutable -> Result {
    if constexpr (std::is_void_v<Result>) {
      runAs(userId, [&](CommandContext& context) { work(context); });
    } else {
      std::optional<Result> result;
      runAs(userId, [&](CommandContext& context) { result.emplace(work(context)); });
      return std::move(*result);
    }
  });
}

}  // namespace quintara::server
