/*
 * Joins a session, which holds the protocol state, to a TCP transport, which moves the bytes, and
 * hands the results to listeners. Transport events go straight into the session; what the session
 * reports is queued in pending until poll() takes it out and dispatches it. Requests and getters
 * mostly forward to the session. Settings are kept here, beside the session, and can start a
 * connection once their notification has been delivered.
 */
#include "net/GameClient.h"

#include <algorithm>
#include <chrono>
#include <deque>

#include "net/Session.h"
#include "net/Transport.h"

namespace quintara::net {

namespace {
std::int64_t steadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

struct GameClient::Impl final : Transport::Events, Session::Output {
  // The session keeps a reference to this object and the clock lambda captures its address, so an
  // Impl must stay where it was built; the unique_ptr in GameClient sees to that.
  explicit Impl(Options options)
      : now(options.now ? std::move(options.now) : NowFn(steadyMicros)),
        session(
            *this, std::move(options.clientVersion), [this] { return now(); },
            options.replyTimeoutMicros),
        transport(makeTcpTransport(*this)) {}

  // A poll() further up the stack holds its own reference to the flag and can still read it after
  // this object is gone.
  ~Impl() override {
    *alive = false;
    transport->close();
  }

  // Transport::Events
  void onTransportConnected() override { session.transportConnected(); }
  void onTransportData(const char* data, std::size_t size) override {
    session.transportData(data, size);
  }
  void onTransportError(const std::string& reason) override { session.transportError(reason); }

  // Session::Output
  void sendBytes(std::string bytes) override { transport->write(std::move(bytes)); }
  void closeTransport() override { transport->close(); }
  void notify(Notification n) override { pending.push_back(std::move(n)); }

  bool startConnect(const std::string& host, std::uint16_t port) {
    if (session.state() != ConnectionState::Disconnected)
      return false;
    // The session must be in Connecting before the transport starts: in Disconnected it ignores
    // both a connected event and an error.
    session.begin();
    transport->connect(host, port);
    return true;
  }

  NowFn now;
  Session session;
  std::unique_ptr<Transport> transport;
  NotificationTable table;
  std::deque<Notification> pending;
  std::optional<ClientSettings> settings;
  bool connectWhenLoaded = false;
  // Cleared by the destructor, so that poll() notices a listener destroying the client.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

GameClient::GameClient() : GameClient(Options{}) {}
GameClient::GameClient(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
GameClient::~GameClient() = default;

NotificationTable& GameClient::notifications() {
  return impl_->table;
}

std::size_t GameClient::poll() {
  const std::shared_ptr<bool> alive = impl_->alive;
  Impl& impl = *impl_;
  // Input is handled before the deadlines are checked, so an answer that has already arrived is
  // not counted as overdue.
  impl.transport->poll();
  impl.session.tick();
  std::size_t delivered = 0;
  bool buddiesChanged = false;
  // Notifications queued by a listener during this loop are delivered in the same poll().
  while (!impl.pending.empty()) {
    // Taken out of the queue before the dispatch, because a listener may call disconnect(), which
    // clears pending.
    Notification n = std::move(impl.pending.front());
    impl.pending.pop_front();
    buddiesChanged = buddiesChanged || std::holds_alternative<BuddyUpdated>(n);
    // Read before the flag is cleared below. Clearing it ahead of the dispatch lets a listener
    // call loadSettings() again and have its own request to connect kept.
    const bool connectAfter = impl.connectWhenLoaded && std::holds_alternative<SettingsLoaded>(n);
    if (std::holds_alternative<SettingsLoaded>(n) ||
        std::holds_alternative<SettingsLoadFailed>(n)) {
      impl.connectWhenLoaded = false;
    }
    impl.table.dispatch(n);
    ++delivered;
    if (!*alive)
      return delivered;  // a listener destroyed the client
    // Runs after the listeners, so settings they replaced with setSettings() are the ones used. If
    // a listener has already started a connection, startConnect() does nothing.
    if (connectAfter && impl.settings) {
      impl.startConnect(impl.settings->host, impl.settings->port);
    }
  }
  // Dispatched directly instead of queued, so it follows all the BuddyUpdated of this poll: three
  // updates give a return value of 4. A connection that ended meanwhile gets none. Only a local is
  // read afterwards, since this listener too may destroy the client.
  if (buddiesChanged && impl.session.isConnected()) {
    impl.table.dispatch(BuddyListChanged{});
    ++delivered;
  }
  return delivered;
}

bool GameClient::hasPendingWork() const {
  return !impl_->pending.empty() || impl_->session.state() != ConnectionState::Disconnected;
}

int GameClient::socketHandle() const {
  return impl_->transport->nativeHandle();
}

bool GameClient::busyWithoutInput() const {
  // Handshaking is left out because its answer arrives as readable input; waiting for the TCP
  // connect does not.
  return !impl_->pending.empty() || impl_->transport->sending() ||
         impl_->session.state() == ConnectionState::Connecting;
}

std::optional<std::int64_t> GameClient::nextDeadline() const {
  return impl_->session.deadline();
}

bool GameClient::awaitingReply() const {
  return impl_->session.awaitingReply();
}

void GameClient::waitForReply(int maxMs) {
  using std::chrono::steady_clock;
  // A negative maxMs counts as 0, which returns without running any I/O.
  const auto end = steady_clock::now() + std::chrono::milliseconds(std::max(maxMs, 0));
  while (impl_->session.awaitingReply()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(end - steady_clock::now());
    if (left.count() <= 0)
      return;
    // The handlers run here feed the session, which strikes off answered requests and so ends the
    // loop; the notifications stay in pending.
    if (impl_->transport->runFor(left) == 0 && steady_clock::now() < end)
      return;  // nothing pending on the socket: no answer can come
  }
}

void GameClient::giveUpAwaitedReplies() {
  impl_->session.giveUpAwaited();
}

void GameClient::loadSettings(const std::string& path, bool connectWhenLoaded) {
  std::string error;
  auto loaded = loadSettingsFile(path, &error);
  if (loaded) {
    // Copied before the move below, and readable through settings() even before SettingsLoaded is
    // delivered. A failed load leaves the earlier settings in place.
    impl_->settings = *loaded;
    impl_->connectWhenLoaded = connectWhenLoaded;
    impl_->notify(SettingsLoaded{std::move(*loaded)});
  } else {
    impl_->notify(SettingsLoadFailed{std::move(error)});
  }
}

void GameClient::setSettings(ClientSettings settings) {
  impl_->settings = std::move(settings);
}

const std::optional<ClientSettings>& GameClient::settings() const {
  return impl_->settings;
}

bool GameClient::connect(const std::string& host, std::uint16_t port) {
  return impl_->startConnect(host, port);
}

bool GameClient::connect() {
  if (!impl_->settings)
    return false;
  return impl_->startConnect(impl_->settings->host, impl_->settings->port);
}

void GameClient::disconnect() {
  impl_->session.disconnect();
  // This also drops a waiting SettingsLoaded, and with it the connect it would have started.
  impl_->pending.clear();
  impl_->connectWhenLoaded = false;
}

ConnectionState GameClient::state() const {
  return impl_->session.state();
}
bool GameClient::isConnected() const {
  return impl_->session.isConnected();
}

bool GameClient::login(const std::string& zone, const std::string& userName,
                       const std::string& password, const TypedObject& params) {
  return impl_->session.login(zone, userName, password, params);
}

bool GameClient::joinRoom(const std::string& roomName) {
  return impl_->session.joinRoom(roomName);
}

bool GameClient::leaveRoom(std::int32_t roomId) {
  return impl_->session.leaveRoom(roomId);
}

bool GameClient::sendExtensionRequest(const std::string& command, const TypedObject& params,
                                      std::optional<std::int32_t> roomId) {
  return impl_->session.sendExtensionRequest(command, params, roomId);
}

bool GameClient::sendToLastJoinedRoom(const std::string& command, const TypedObject& params) {
  // The room outlives a lost connection, but the session refuses the request by itself when not
  // connected.
  const auto& room = impl_->session.lastJoinedRoom();
  return impl_->session.sendExtensionRequest(command, params,
                                             room ? std::optional(room->id) : std::nullopt);
}

const std::optional<User>& GameClient::mySelf() const {
  return impl_->session.ownUser();
}
const std::optional<Room>& GameClient::lastJoinedRoom() const {
  return impl_->session.lastJoinedRoom();
}
const std::vector<Room>& GameClient::joinedRooms() const {
  return impl_->session.joinedRooms();
}
const std::vector<Buddy>& GameClient::buddies() const {
  return impl_->session.buddies();
}
const Buddy* GameClient::findBuddy(std::string_view name) const {
  return impl_->session.findBuddy(name);
}

}  // namespace quintara::net
