/*
 * Turns the frames of client connections into sign-ins, lobby membership and command runs, and
 * sends the results to the player, to their followers and, over the bus, to other instances. A
 * connection goes from Handshake through Login to SignedIn, with Verifying in between while a
 * token is checked, and the handlers test that phase before they act. connections_ holds
 * connections by id and sessions_ maps a player to the id of the connection that speaks for them;
 * replies to a player find their target through both. Command work runs inside a transaction and
 * marks what should be sent, and deliver() sends it after the commit. listen() comes first, and
 * stop() is final, since stopped_ is not reset.
 */
#include "server/core/GameServer.h"

#include "net/Codec.h"
#include "net/Framing.h"
#include "server/bus/LocalBus.h"
#include "server/core/Clock.h"
#include "server/core/Handshake.h"
#include "server/core/Logger.h"
#include "server/core/RequestContext.h"
#include "server/core/SignIn.h"
#include "server/core/TokenVerifier.h"
#include "server/core/UserVariables.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {

// Built once and handed out by reference; completeLogin() uses it for the login result and again
// for the variable update that follows.
const std::vector<std::string>& bothVariables() {
  static const std::vector<std::string> names = {std::string(variable::kUserInfo),
                                                 std::string(variable::kGameInfo)};
  return names;
}

// A configured seed makes the random sequence repeatable; without one the clock's milliseconds at
// construction start it.
std::uint64_t seedFrom(const ServerConfig& config, const Clock& clock) {
  return config.seed ? *config.seed : static_cast<std::uint64_t>(clock.nowMs());
}

}  // namespace

// The initializers rely on the order of the members in the class. The seed is read from config_,
// because the parameter has been moved from by then, and ownBus_ is declared before bus_, so that
// the reference can bind to the LocalBus made when no bus is passed. No port is opened until
// listen().
GameServer::GameServer(asio::io_context& io, ServerConfig config, Database& db,
                       const CommandRegistry& registry, TokenVerifier& verifier, Logger& logger,
                       const Clock& clock, MessageBus* bus)
    : io_(io),
      config_(std::move(config)),
      db_(db),
      registry_(registry),
      verifier_(verifier),
      logger_(logger),
      clock_(clock),
      random_(seedFrom(config_, clock)),
      acceptor_(io),
      sweepTimer_(io),
      acceptRetryTimer_(io),
      fanOut_(io.get_executor()),
      ownBus_(bus == nullptr ? std::make_unique<LocalBus>() : nullptr),
      bus_(bus == nullptr ? *ownBus_ : *bus) {}

// stop() runs here while the members still exist, as signing out needs the bus and the session
// maps. alive_ expires afterwards, and handlers still queued then return before touching a member.
GameServer::~GameServer() {
  stop();
}

void GameServer::listen() {
  asio::ip::tcp::resolver resolver(io_);
  // The port is passed as decimal digits, so numeric_service spares a look-up of service names. Of
  // the endpoints found, the first is used.
  const auto endpoints =
      resolver.resolve(config_.host, std::to_string(config_.port),
                       asio::ip::resolver_base::passive | asio::ip::resolver_base::numeric_service);
  const asio::ip::tcp::endpoint endpoint = endpoints.begin()->endpoint();
  acceptor_.open(endpoint.protocol());
  // Must be set before bind(): it lets a restarted server take the port while connections of the
  // previous run still linger in the system.
  acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  accept();
  scheduleSweep();
  // The message is handed over to the game thread before anything looks at it. The inner test asks
  // for alive first: once that has expired, stopped_ may no longer be read.
  bus_.start([this, alive = std::weak_ptr<int>(alive_)](BusMessage message) {
    asio::post(io_, [this, alive, message = std::move(message)] {
      if (!alive.expired() && !stopped_) {
        onBusMessage(message);
      }
    });
  });
}

// Asks the socket and not the configuration, so port 0 yields the number the system chose. Throws
// while the acceptor is not open, that is before listen() and after stop().
std::uint16_t GameServer::port() const {
  return acceptor_.local_endpoint().port();
}

void GameServer::stop() {
  if (stopped_) {
    return;
  }
  // Set before anything is closed, so that onClosed() and pending handlers return at once and do
  // not change the maps being worked on below.
  stopped_ = true;
  asio::error_code ignored;
  acceptor_.close(ignored);
  sweepTimer_.cancel();
  acceptRetryTimer_.cancel();
  // A copy, because signOut() erases from sessions_ and would invalidate the iteration. The
  // sign-outs come before the connections are dropped, since followers are still looked up in
  // connections_.
  const auto sessions = sessions_;
  for (const auto& [userId, connectionId] : sessions) {
    signOut(userId);
  }
  for (auto& [id, connection] : connections_) {
    connection->detach();
    connection->close("");
  }
  connections_.clear();
  // Last, because the sign-outs above still release and publish on the bus.
  bus_.stop();
}

// Returns before the task has run. The task is not tied to stopped_ as the server's own handlers
// are: it runs whenever the io_context gets to it.
void GameServer::post(std::function<void()> task) {
  asio::post(io_, std::move(task));
}

void GameServer::accept() {
  // One accept is pending at a time, and each completion starts the next. Closing the acceptor
  // completes it with operation_aborted, which ends the chain.
  acceptor_.async_accept([this, alive = std::weak_ptr<int>(alive_)](const asio::error_code& ec,
                                                                    asio::ip::tcp::socket socket) {
    if (alive.expired() || stopped_ || ec == asio::error::operation_aborted) {
      return;
    }
    if (ec) {
      // Out of descriptors, most likely: wait a little rather than spin on the error.
      logger_.line("accept failed: " + ec.message());
      // The wait takes the place of the next accept(), so a lasting error costs one attempt and
      // one log line per 100 ms.
      acceptRetryTimer_.expires_after(std::chrono::milliseconds(100));
      acceptRetryTimer_.async_wait([this, alive](const asio::error_code& waitError) {
        if (!waitError && !alive.expired() && !stopped_) {
          accept();
        }
      });
      return;
    }
    // Listener is a private base, so the conversion is allowed here, inside a member, but would
    // not compile within make_shared.
    Connection::Listener& listener = *this;
    auto connection = std::make_shared<Connection>(std::move(socket), nextConnectionId_++, listener,
                                                   clock_, logger_, config_.maxPendingOutputBytes);
    // Registered before start(), so that a close reported from then on finds its entry to erase.
    connections_.emplace(connection->id(), connection);
    connection->start();
    accept();
  });
}

void GameServer::scheduleSweep() {
  sweepTimer_.expires_after(std::chrono::seconds(1));
  // A one-shot timer, armed again after the sweep has finished, so sweeps do not overlap.
  // Cancelling it sets ec and ends the chain.
  sweepTimer_.async_wait([this, alive = std::weak_ptr<int>(alive_)](const asio::error_code& ec) {
    if (ec || alive.expired() || stopped_) {
      return;
    }
    sweepIdleConnections();
    scheduleSweep();
  });
}

void GameServer::sweepIdleConnections() {
  const auto now = clock_.steadyNow();
  // Collected first, because a close can lead to onClosed(), which erases from connections_ and
  // would upset a loop over it.
  std::vector<std::shared_ptr<Connection>> idle;
  for (const auto& [id, connection] : connections_) {
    // The limit is inclusive: with a timeout of 60 s, a connection silent for exactly 60 s goes.
    // As sweeps are about a second apart, it may last slightly longer.
    if (now - connection->lastReceived() >= config_.idleTimeout) {
      idle.push_back(connection);
    }
  }
  for (const auto& connection : idle) {
    connection->close("nothing received for " + std::to_string(config_.idleTimeout.count()) + " s");
  }
}

// Names a connection for the log, e.g. "connection 7 (user 42)", or just "connection 7" while no
// player is set.
std::string GameServer::who(const Connection& c) const {
  std::string text = "connection " + std::to_string(c.id());
  if (c.userId()) {
    text += " (user " + std::to_string(*c.userId()) + ")";
  }
  return text;
}

// ----- frames

void GameServer::onFrame(Connection& c, const wire::Frame& frame) {
  // Keeps the connection alive while its handlers run, whatever they close.
  const auto self = c.shared_from_this();
  // An exception from a handler costs this one connection; let through, it would leave the
  // io_context's run loop and end the game thread's work.
  try {
    switch (frame.body_case()) {
      case wire::Frame::kHandshake:
        return onHandshake(c, frame.handshake());
      case wire::Frame::kLoginRequest:
        return onLogin(c, frame.login_request());
      case wire::Frame::kJoinRoomRequest:
        return onJoinRoom(c, frame.join_room_request());
      case wire::Frame::kLeaveRoomRequest:
        return onLeaveRoom(c, frame.leave_room_request());
      case wire::Frame::kExtensionRequest:
        return onExtension(c, frame.extension_request());
      default:
        // Also reached by a frame without a body and by kinds that the server itself sends, such
        // as a login result.
        return c.close("unexpected frame body " + std::to_string(frame.body_case()));
    }
  } catch (const std::exception& e) {
    c.close(std::string("internal error: ") + e.what());
  }
}

void GameServer::onClosed(Connection& c) {
  if (stopped_) {
    return;
  }
  // Holds the connection through the rest of the method, since the erase below drops the map's
  // reference.
  const auto self = c.shared_from_this();
  connections_.erase(c.id());
  if (const auto userId = c.userId()) {
    // Signs out only if the session still points here. If user 42 is by now on connection 9, the
    // closing of connection 7 must leave that session alone.
    const auto it = sessions_.find(*userId);
    if (it != sessions_.end() && it->second == c.id()) {
      signOut(*userId);
    }
  }
}

void GameServer::signOut(std::int64_t userId) {
  // Erased before the followers are told, because notifyFollowers() reads the online state afresh
  // through isOnline().
  sessions_.erase(userId);
  // Before the followers hear of it, so that those on other instances read them signed out.
  bus_.release(userId);
  // The session and the claim are gone by now, so a database failure costs the logout record or
  // the followers' updates but not the sign-out. Catching it here also lets stop() go on to the
  // next player.
  try {
    AccountStore(db_).recordLogout(userId, clock_.nowMs());
    notifyFollowers(userId);
  } catch (const std::exception& e) {
    logger_.line("sign-out of user " + std::to_string(userId) + " failed: " + e.what());
  }
}

void GameServer::onHandshake(Connection& c, const wire::Handshake& handshake) {
  if (c.phase() != Connection::Phase::Handshake) {
    return c.close("handshake repeated");
  }
  wire::Frame frame;
  auto* result = frame.mutable_handshake_result();
  // A value here is the reason for refusing; an empty optional means the handshake is accepted.
  if (const auto refusal = handshakeRefusal(handshake.protocol(), handshake.client_version())) {
    result->set_success(false);
    result->set_error_message(*refusal);
    c.send(frame);
    // Closes only after the result is sent, so that the client learns the reason. The phase stays
    // at Handshake, so a login cannot slip in meanwhile.
    c.closeAfterSending("handshake refused: protocol \"" + shortened(handshake.protocol()) +
                        "\", client version of " +
                        std::to_string(handshake.client_version().size()) + " bytes");
    return;
  }
  result->set_success(true);
  c.send(frame);
  c.setPhase(Connection::Phase::Login);
}

// ----- login

void GameServer::sendLoginFailure(Connection& c, std::string message) {
  wire::Frame frame;
  frame.mutable_login_result()->set_success(false);
  frame.mutable_login_result()->set_error_message(std::move(message));
  c.send(frame);
}

void GameServer::refuseLogin(Connection& c, std::string message) {
  sendLoginFailure(c, std::move(message));
  c.closeAfterSending("");
}

void GameServer::onLogin(Connection& c, const wire::LoginRequest& request) {
  switch (c.phase()) {
    case Connection::Phase::Handshake:
      return c.close("login before the handshake");
    case Connection::Phase::SignedIn:
      // The one refused login that leaves the connection open. The text goes out as it stands,
      // with {0} and {1} unfilled.
      logger_.line(who(c) + ": login refused: already logged in");
      return sendLoginFailure(c, std::string(kAlreadyLoggedIn));
    case Connection::Phase::Verifying:
      logger_.line(who(c) + ": login refused: a login is in progress");
      return refuseLogin(c, "Login in progress");
    case Connection::Phase::Login:
      break;
  }
  std::string error;
  // Parameters that do not decode close the connection without a login result, unlike the refusals
  // below, which are answered first.
  const auto params = net::codec::decode(request.params(), &error);
  if (!params) {
    return c.close("malformed login parameters: " + error);
  }
  if (request.zone() != config_.zone) {
    logger_.line(who(c) + ": login refused: unknown zone \"" + shortened(request.zone()) + "\"");
    return refuseLogin(c, "Zone not found: " + shortened(request.zone(), 100));
  }
  // Yields either the text of a refusal or the parsed sign-in.
  auto parsed = parseSignIn(*params);
  if (const auto* refusal = std::get_if<std::string>(&parsed)) {
    logger_.line(who(c) + ": login refused: " + *refusal);
    return refuseLogin(c, *refusal);
  }
  SignIn signIn = std::get<SignIn>(std::move(parsed));
  // A guest has no token to check, so the login completes within this call; the social id is not
  // read for guests.
  if (signIn.kind == SignIn::Kind::Guest) {
    return completeLogin(c, signIn, {});
  }

  // Set before the verifier is asked, so that a second login frame arriving before the answer is
  // refused and does not start another verification.
  c.setPhase(Connection::Phase::Verifying);
  std::string token = std::move(signIn.credential);
  // A moved-from string may still hold its text; clearing it makes sure that the sign-in kept for
  // the callback does not carry the token along.
  signIn.credential.clear();
  // The callback holds weak pointers, so a slow verification keeps neither the server nor the
  // connection alive.
  verifier_.verify(
      std::move(token), [this, alive = std::weak_ptr<int>(alive_),
                         connection = std::weak_ptr<Connection>(c.shared_from_this()),
                         signIn = std::move(signIn)](std::optional<std::string> socialId) mutable {
        // The verifier may answer from any thread: the rest happens on the game thread.
        asio::post(io_, [this, alive, connection, signIn = std::move(signIn),
                         socialId = std::move(socialId)] {
          const auto c = connection.lock();
          // The client may have left, or been refused for a second login, while the token was
          // checked; a late answer must not sign such a connection in.
          if (alive.expired() || stopped_ || !c || !c->isOpen() || c->isClosing()) {
            return;
          }
          c->setPhase(Connection::Phase::Login);
          if (!socialId) {
            logger_.line(who(*c) + ": login refused: social network token does not verify");
            return refuseLogin(*c, "Invalid social network token");
          }
          // This runs as a posted task, outside the catch in onFrame(), and so has to turn
          // exceptions into a close itself.
          try {
            completeLogin(*c, signIn, *socialId);
          } catch (const std::exception& e) {
            c->close(std::string("internal error: ") + e.what());
          }
        });
      });
}

void GameServer::completeLogin(Connection& c, const SignIn& signIn, const std::string& socialId) {
  const std::int64_t now = clock_.nowMs();
  AccountStore accounts(db_);
  AccountStore::SignIn found;
  try {
    // The block may run more than once when it loses a race, so each attempt assigns found anew
    // and works on its own copy of the profile.
    Transaction::run(db_, [&] {
      if (signIn.kind == SignIn::Kind::Guest) {
        found = accounts.findOrCreateGuest(signIn.credential, signIn.profile, config_.startingChips,
                                           now);
      } else {
        NewAccount profile = signIn.profile;
        // An avatar is kept only if it belongs to the verified social id; otherwise the account is
        // looked up or created without one.
        if (!ownSocialPicture(profile.avatar, socialId)) {
          profile.avatar.clear();
        }
        found = accounts.findOrCreateSocial(socialId, profile, config_.startingChips, now);
      }
      accounts.recordLogin(found.account.id, now);
    });
  } catch (const std::exception& e) {
    logger_.line(who(c) + ": login failed: " + e.what());
    return refuseLogin(c, "Internal error");
  }
  const std::int64_t userId = found.account.id;
  // found was filled before recordLogin() ran, so the new login time is put in by hand for the
  // login data sent below.
  found.account.loggedInMs = now;

  // Followers are told only of a change from offline to online; a player who merely switches
  // connections or instances causes no update.
  bool wasOnline = false;
  if (const auto it = sessions_.find(userId); it != sessions_.end()) {
    wasOnline = true;
    if (const auto old = connections_.find(it->second); old != connections_.end()) {
      // The player stays online on the new connection: the old one leaves without a sign-out.
      const auto previous = old->second;
      // Cleared before the close, so that onClosed() sees no player on the old connection and
      // signs nobody out.
      previous->setUserId(std::nullopt);
      previous->close("user " + std::to_string(userId) + " signed in again on connection " +
                      std::to_string(c.id()));
    }
  }
  sessions_[userId] = c.id();
  c.setUserId(userId);
  c.setPhase(Connection::Phase::SignedIn);
  // True is taken to mean that the player was already signed in on another instance.
  if (bus_.claim(userId)) {
    wasOnline = true;
  }
  // Published after claim(), because an instance that hears it asks the bus who is online
  // elsewhere before it drops its own connection.
  if (bus_.shared()) {
    bus_.publish(BusMessage::signedIn(userId));
  }

  const UserVariables variables(db_);
  wire::Frame frame;
  auto* result = frame.mutable_login_result();
  result->set_success(true);
  net::codec::encode(variables.user(userId, bothVariables(), now), result->mutable_user());
  net::codec::encode(variables.loginData(found.account, found.created), result->mutable_data());
  // The login result goes out first, then the variables and the buddy list, so the client knows
  // who it is before the updates arrive.
  c.send(frame);
  sendVariables(c, userId, bothVariables());
  sendBuddyList(c, userId);
  if (!wasOnline) {
    notifyFollowers(userId);
  }
}

// ----- rooms

void GameServer::onJoinRoom(Connection& c, const wire::JoinRoomRequest& request) {
  if (c.phase() != Connection::Phase::SignedIn) {
    return c.close("room join before login");
  }
  wire::Frame frame;
  auto* result = frame.mutable_room_join_result();
  // The lobby is the only room. A failed join leaves the current membership as it was, and
  // repeating a good one just answers again.
  if (request.room_name() != kLobbyRoomName) {
    logger_.line(who(c) + ": room not found: \"" + shortened(request.room_name()) + "\"");
    result->set_success(false);
    result->set_error_message("Room not found: " + shortened(request.room_name(), 100));
    return c.send(frame);
  }
  c.setRoomId(kLobbyRoomId);
  result->set_success(true);
  result->mutable_room()->set_id(kLobbyRoomId);
  result->mutable_room()->set_name(std::string(kLobbyRoomName));
  c.send(frame);
}

void GameServer::onLeaveRoom(Connection& c, const wire::LeaveRoomRequest& request) {
  if (c.phase() != Connection::Phase::SignedIn) {
    return c.close("room leave before login");
  }
  // An empty optional equals no id, so a player who is in no room ends up here too. Leaving is not
  // answered, whether it succeeds or not.
  if (c.roomId() != request.room_id()) {
    logger_.line(who(c) + ": leave of room " + std::to_string(request.room_id()) +
                 ", which it is not in");
    return;
  }
  c.setRoomId(std::nullopt);
}

// ----- extension requests

void GameServer::sendAnswer(Connection& c, std::string_view command,
                            const net::TypedObject& params) {
  wire::Frame frame;
  auto* response = frame.mutable_extension_response();
  response->set_command(std::string(command));
  net::codec::encode(params, response->mutable_params());
  c.send(frame);
}

void GameServer::onExtension(Connection& c, const wire::ExtensionRequest& request) {
  if (c.phase() != Connection::Phase::SignedIn) {
    return c.close("extension request before login");
  }
  std::string error;
  // Decoded before the command is looked at, so malformed parameters close the connection even for
  // a ping.
  const auto params = net::codec::decode(request.params(), &error);
  if (!params) {
    return c.close("malformed parameters of \"" + shortened(request.command()) + "\": " + error);
  }
  const std::string& command = request.command();
  // Answered without a room or a transaction, so a ping works right after login and does not touch
  // the database.
  if (command == kPingCommand) {
    return sendAnswer(c, command, successAnswer());
  }
  // Presence is tested separately, because an unset number field would read as 0. The id must also
  // match the room this connection has joined.
  if (!request.has_room_id() || c.roomId() != request.room_id()) {
    logger_.line(who(c) + ": \"" + shortened(command) + "\" refused: not in room");
    return sendAnswer(c, command, refusal("Not in room"));
  }
  const CommandHandler* handler = registry_.find(command);
  if (handler == nullptr) {
    logger_.line(who(c) + ": unknown command \"" + shortened(command) + "\"");
    return sendAnswer(c, command, refusal("Unknown command: " + shortened(command)));
  }

  // A transaction that lost a race with another server runs again from the start, with a
  // fresh context: what the lost attempt marked for sending is forgotten with it.
  std::optional<RequestContext> context;
  std::optional<net::TypedObject> answer;
  try {
    Transaction::run(db_, [&] {
      context.emplace(*c.userId(), db_, config_, random_, clock_.nowMs());
      context->setSignedInPlayers([this] { return signedInPlayers(); });
      answer = (*handler)(*context, *params);
    });
  } catch (const std::exception& e) {
    // The connection stays open and the client gets a refusal. Returning here skips deliver(), so
    // nothing marked by the rolled-back work is sent.
    logger_.line(who(c) + ": \"" + shortened(command) + "\" failed: " + e.what());
    return sendAnswer(c, command, refusal("Internal error"));
  }
  try {
    context->runAfterCommit();
  } catch (const std::exception& e) {
    // The request itself stands: only what it would have told after the commit is missing.
    logger_.line(who(c) + ": after \"" + shortened(command) + "\": " + e.what());
  }
  deliver(*context, &c, command, answer);
}

void GameServer::runAs(std::int64_t userId, const std::function<void(CommandContext&)>& work) {
  std::optional<RequestContext> context;
  // Exceptions from the transaction are left to the caller; for callAs() they end up in the
  // future.
  Transaction::run(db_, [&] {
    context.emplace(userId, db_, config_, random_, clock_.nowMs());
    context->setSignedInPlayers([this] { return signedInPlayers(); });
    work(*context);
  });
  // Only logged: the work is committed, and throwing now would make the caller believe that it had
  // failed.
  try {
    context->runAfterCommit();
  } catch (const std::exception& e) {
    logger_.line("after the work of player " + std::to_string(userId) + ": " + e.what());
  }
  // There is no command to answer. If the player is not connected here the sender is null, and
  // their own changes take the path for other players, over the bus if it is shared.
  deliver(*context, connectionOf(userId), {}, std::nullopt);
}

void GameServer::deliver(const RequestContext& context, Connection* sender,
                         std::string_view command, const std::optional<net::TypedObject>& answer) {
  // True only if there is a connection to reply on and the change concerns the player who made the
  // request. With no sender it is false for everyone, so no change is sent twice or skipped
  // between the loops below.
  const auto ownChange = [&](std::int64_t userId) {
    return sender != nullptr && userId == context.userId();
  };
  const auto& changes = context.variableChanges();
  for (const auto& change : changes) {
    if (ownChange(change.userId)) {
      sendVariables(*sender, change.userId, change.names);
    }
  }
  // The client rebuilds its friend list when a follow's answer arrives, from the buddy list as
  // it stands then: the change must be there first.
  for (const auto& change : context.buddyChanges()) {
    if (ownChange(change.userId)) {
      sendBuddyChange(*sender, change.buddyId, change.removed);
    }
  }
  if (sender != nullptr && answer) {
    sendAnswer(*sender, command, *answer);
  }
  // A player who is neither connected here nor reachable over a shared bus gets nothing now;
  // completeLogin() sends the full variables and buddy list at the next login.
  for (const auto& change : changes) {
    if (!ownChange(change.userId)) {
      if (Connection* c = connectionOf(change.userId)) {
        sendVariables(*c, change.userId, change.names);
      } else if (bus_.shared()) {
        bus_.publish(BusMessage::variables(change.userId, change.names));
      }
    }
  }
  for (const auto& change : changes) {
    notifyFollowers(change.userId);
  }
  for (const auto& change : context.buddyChanges()) {
    if (!ownChange(change.userId)) {
      if (Connection* c = connectionOf(change.userId)) {
        sendBuddyChange(*c, change.buddyId, change.removed);
      } else if (bus_.shared()) {
        bus_.publish(BusMessage::buddyList(change.userId, change.buddyId, change.removed));
      }
    }
  }
  for (const auto& [pushCommand, params] : context.roomPushes()) {
    pushToRoom(pushCommand, params);
  }
}

// ----- user variables, buddies, pushes

void GameServer::sendVariables(Connection& c, std::int64_t userId,
                               const std::vector<std::string>& names) {
  wire::Frame frame;
  auto* update = frame.mutable_user_variables_update();
  // The values are read when sending, not when the change was marked, so this has to run after the
  // commit and shows the latest state.
  net::codec::encode(UserVariables(db_).user(userId, names, clock_.nowMs()),
                     update->mutable_user());
  for (const auto& name : names) {
    update->add_changed(name);
  }
  c.send(frame);
}

void GameServer::sendBuddyChange(Connection& c, std::int64_t buddyId, bool removed) {
  net::Buddy buddy;
  try {
    // A missing account arrives as out_of_range and is replaced by the id as a name; other errors
    // pass to the caller.
    buddy = UserVariables(db_).buddy(buddyId, isOnline(buddyId));
  } catch (const std::out_of_range&) {
    buddy.name = std::to_string(buddyId);
  }
  wire::Frame frame;
  net::codec::encode(buddy, frame.mutable_buddy_update()->mutable_buddy());
  frame.mutable_buddy_update()->set_removed(removed);
  c.send(frame);
}

void GameServer::sendBuddyList(Connection& c, std::int64_t userId) {
  std::vector<std::int64_t> buddyIds;
  {
    // Oldest follow first, with the id to break ties, so the list keeps its order between logins.
    // The enclosing block ends this query before the look-ups below begin.
    auto q = db_.query(
        "SELECT followee_id FROM follows WHERE follower_id = ?1 ORDER BY created_ms, followee_id",
        userId);
    while (q.next()) {
      buddyIds.push_back(q.int64(0));
    }
  }
  // One look-up for the whole list; online[i] belongs to buddyIds[i].
  const auto online = onlineFlags(buddyIds);
  const UserVariables variables(db_);
  wire::Frame frame;
  auto* list = frame.mutable_buddy_list_init();
  for (std::size_t i = 0; i < buddyIds.size(); ++i) {
    net::codec::encode(variables.buddy(buddyIds[i], online[i]), list->add_buddies());
  }
  c.send(frame);
}

void GameServer::notifyFollowers(std::int64_t userId, bool relay) {
  std::vector<Connection*> receivers;
  bool followedElsewhere = false;
  {
    auto q = db_.query("SELECT follower_id FROM follows WHERE followee_id = ?1", userId);
    while (q.next()) {
      if (Connection* c = connectionOf(q.int64(0))) {
        receivers.push_back(c);
      } else {
        // Such a follower may be offline or on another instance. The flag only tells that
        // publishing could be of use.
        followedElsewhere = true;
      }
    }
  }
  // relay is false when the news itself came from the bus; publishing it again would make
  // instances echo each other.
  if (relay && followedElsewhere && bus_.shared()) {
    bus_.publish(BusMessage::buddyState(userId));
  }
  if (receivers.empty()) {
    return;
  }
  wire::Frame frame;
  net::codec::encode(UserVariables(db_).buddy(userId, isOnline(userId)),
                     frame.mutable_buddy_update()->mutable_buddy());
  // Encoded once for all receivers, as the update describes the followed player and not the one
  // who reads it.
  const auto bytes = net::encodeFrame(frame);
  for (Connection* c : receivers) {
    fanOut_.send(c->shared_from_this(), *bytes);
  }
}

void GameServer::pushToRoom(const std::string& command, const net::TypedObject& params) {
  wire::Frame frame;
  auto* response = frame.mutable_extension_response();
  response->set_command(command);
  net::codec::encode(params, response->mutable_params());
  const auto bytes = net::encodeFrame(frame);
  // A frame that is too large has no encoding, and is then dropped for this instance and the
  // others alike.
  if (!bytes) {
    logger_.line("push \"" + shortened(command) + "\" dropped: over 1 MiB");
    return;
  }
  pushEncodedToRoom(*bytes);
  if (bus_.shared()) {
    // The encoded bytes are published, so another instance can pass them on without building the
    // frame again.
    bus_.publish(BusMessage::room(*bytes));
  }
}

// Separate from pushToRoom() so that a push received from the bus reaches the connections here
// without being published once more.
void GameServer::pushEncodedToRoom(std::string_view frames) {
  for (const auto& [id, connection] : connections_) {
    if (connection->isOpen() && connection->phase() == Connection::Phase::SignedIn &&
        connection->roomId() == kLobbyRoomId) {
      fanOut_.send(connection, frames);
    }
  }
}

void GameServer::onBusMessage(const BusMessage& message) {
  try {
    switch (message.kind) {
      case BusMessage::Kind::SignedIn: {
        // Only while the other claim is the latest: two sign-ins at once on two instances must
        // leave one of them standing.
        Connection* c = connectionOf(message.user);
        if (c == nullptr || !bus_.onlineElsewhere({message.user}).front()) {
          return;
        }
        // The player stays online over there: this connection leaves without a sign-out.
        const auto previous = c->shared_from_this();
        // Session, claim and user id are all gone before the close, so onClosed() finds nothing to
        // sign out and followers see no change.
        sessions_.erase(message.user);
        bus_.release(message.user);
        previous->setUserId(std::nullopt);
        previous->close("user " + std::to_string(message.user) +
                        " signed in again on another instance");
        return;
      }
      case BusMessage::Kind::Variables:
        if (Connection* c = connectionOf(message.user)) {
          std::vector<std::string> names;
          // Names come from another instance, so only the two known variables are let through; if
          // none is left, nothing is sent.
          for (const auto& name : message.names) {
            if (name == variable::kUserInfo || name == variable::kGameInfo) {
              names.push_back(name);
            }
          }
          if (!names.empty()) {
            sendVariables(*c, message.user, names);
          }
        }
        return;
      case BusMessage::Kind::Buddy:
        // Without relay, since every instance on the bus is told by the publisher.
        return notifyFollowers(message.user, false);
      case BusMessage::Kind::BuddyList:
        if (Connection* c = connectionOf(message.user)) {
          sendBuddyChange(*c, message.buddy, message.removed);
        }
        return;
      case BusMessage::Kind::Room:
        return pushEncodedToRoom(message.frame);
    }
  } catch (const std::exception& e) {
    logger_.line("bus message about user " + std::to_string(message.user) + " failed: " + e.what());
  }
}

bool GameServer::isOnline(std::int64_t userId) const {
  // onlineFlags() returns one entry per id, so front() exists.
  return onlineFlags({userId}).front();
}

std::vector<bool> GameServer::onlineFlags(const std::vector<std::int64_t>& userIds) const {
  std::vector<bool> online(userIds.size(), false);
  std::vector<std::int64_t> elsewhere;
  for (std::size_t i = 0; i < userIds.size(); ++i) {
    online[i] = sessions_.contains(userIds[i]);
    if (!online[i]) {
      elsewhere.push_back(userIds[i]);
    }
  }
  // With everyone found here, or no other instances, the bus is not asked.
  if (elsewhere.empty() || !bus_.shared()) {
    return online;
  }
  const auto there = bus_.onlineElsewhere(elsewhere);
  // there has one entry for each id not signed in here, in the same order. For ids {5, 8, 9} with
  // 8 signed in here, elsewhere is {5, 9}: there[0] goes to 5 and there[1] to 9, while j stands
  // still at 8.
  for (std::size_t i = 0, j = 0; i < userIds.size(); ++i) {
    if (!online[i]) {
      online[i] = there[j++];
    }
  }
  return online;
}

std::vector<std::int64_t> GameServer::signedInPlayers() const {
  std::vector<std::int64_t> players;
  players.reserve(sessions_.size());
  for (const auto& [player, connection] : sessions_) {
    players.push_back(player);
  }
  if (bus_.shared()) {
    for (const std::int64_t player : bus_.signedInElsewhere(kSignedInElsewhereSample)) {
      // Keeps a player whom both this instance and the bus report from being listed twice.
      if (!sessions_.contains(player)) {
        players.push_back(player);
      }
    }
  }
  return players;
}

// Null when the player has no session here, or when its connection is gone or no longer open;
// isOnline() may still say true in the latter cases, as it looks at sessions_ alone. The pointer
// does not own the connection, so take a shared pointer before doing anything that may erase it.
Connection* GameServer::connectionOf(std::int64_t userId) const {
  const auto it = sessions_.find(userId);
  if (it == sessions_.end()) {
    return nullptr;
  }
  const auto c = connections_.find(it->second);
  return c == connections_.end() || !c->second->isOpen() ? nullptr : c->second.get();
}

}  // namespace quintara::server
