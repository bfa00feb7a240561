/*
 * Runs the client's side of the protocol as a state machine without sockets: the transport's
 * events and tick() drive it, and Output carries away bytes, close requests and notifications.
 * begin() must come first; once TCP is up the handshake goes out, and its answer opens the way for
 * requests and for the frames listed in handlers(). Requests that expect an answer wait in
 * outstanding_, in the order sent, until a matching frame strikes them off or the oldest passes
 * its deadline. Protocol and transport errors and missed deadlines end in fail(), which closes the
 * connection and reports it once.
 */
#include "net/Session.h"

#include <algorithm>

#include "net/Codec.h"

namespace quintara::net {

namespace {
// Messages of the session, decoded or failed with a reason; every part of one frame is decoded
// against the same budget.
template <class T>
bool decodeInto(const auto& in, T& out, std::string& error, codec::DecodeBudget& frame) {
  auto decoded = codec::decode(in, &error, &frame);
  if (!decoded)
    return false;
  // Written only on success, so a failed decode leaves out as it was.
  out = std::move(*decoded);
  return true;
}
}  // namespace

// A negative reply timeout becomes 0, which tick() and deadline() take as no bound.
Session::Session(Output& output, std::string clientVersion, NowFn now,
                 std::int64_t replyTimeoutMicros)
    : output_(output),
      clientVersion_(std::move(clientVersion)),
      now_(std::move(now)),
      replyTimeout_(std::max<std::int64_t>(replyTimeoutMicros, 0)) {}

// The frames a client accepts once connected, indexed by the Frame's body case. A body without
// a handler here (client-to-server bodies, a second HandshakeResult, no body) breaks the
// connection.
const std::vector<Session::Handler>& Session::handlers() {
  static const std::vector<Handler> table = [] {
    // The highest body case handled sets the size. A handler for a higher case needs a larger
    // table, or its assignment would write past the end.
    std::vector<Handler> t(wire::Frame::kBuddyUpdate + 1, nullptr);
    t[wire::Frame::kLoginResult] = &Session::onLoginResult;
    t[wire::Frame::kRoomJoinResult] = &Session::onRoomJoinResult;
    t[wire::Frame::kRoomCreateError] = &Session::onRoomCreateError;
    t[wire::Frame::kUserVariablesUpdate] = &Session::onUserVariablesUpdate;
    t[wire::Frame::kExtensionResponse] = &Session::onExtensionResponse;
    t[wire::Frame::kBuddyListInit] = &Session::onBuddyListInit;
    t[wire::Frame::kBuddyUpdate] = &Session::onBuddyUpdate;
    return t;
  }();
  return table;
}

// Data of the previous connection is dropped here and not when it ends, so rooms, buddies and the
// own user stay readable after a loss. The one deadline covers both the TCP connect and the
// handshake.
void Session::begin() {
  forgetConnection();
  state_ = ConnectionState::Connecting;
  deadline_ = now_() + kHandshakeTimeoutMicros;
  handshakeCounted_ = true;
}

void Session::forgetConnection() {
  // Discards a partial frame and a failed state left by the last connection; otherwise its bytes
  // would be read as the start of the new stream.
  decoder_.reset();
  outstanding_.clear();
  ownUser_.reset();
  lastJoinedRoom_.reset();
  joinedRooms_.clear();
  buddies_.clear();
}

void Session::transportConnected() {
  // A connected event that arrives after disconnect() or a timeout is ignored.
  if (state_ != ConnectionState::Connecting)
    return;
  state_ = ConnectionState::Handshaking;
  wire::Frame frame;
  auto* handshake = frame.mutable_handshake();
  handshake->set_protocol(kProtocolVersion);
  handshake->set_client_version(clientVersion_);
  send(frame);
}

void Session::transportData(const char* data, std::size_t size) {
  if (state_ != ConnectionState::Handshaking && state_ != ConnectionState::Connected)
    return;
  decoder_.append(data, size);
  wire::Frame frame;
  // One read may bring several frames. A handler can end the connection through fail(), and the
  // frames still buffered behind it must then not be handled.
  while (state_ != ConnectionState::Disconnected) {
    const auto result = decoder_.next(frame);
    if (result == FrameDecoder::Result::NeedMore)
      return;
    if (result == FrameDecoder::Result::Error)
      return fail("protocol error: " + decoder_.error());
    handleFrame(frame);
  }
}

void Session::transportError(const std::string& reason) {
  fail(reason);
}

void Session::tick() {
  if (state_ == ConnectionState::Connecting || state_ == ConnectionState::Handshaking) {
    // Reaching the deadline exactly already counts as late.
    if (now_() >= deadline_) {
      fail("no handshake answer within 10 s");
    }
    return;
  }
  // Deadlines follow the order sent, so the oldest request is the first to be overdue.
  if (state_ != ConnectionState::Connected || replyTimeout_ == 0 || outstanding_.empty() ||
      now_() < outstanding_.front().deadline) {
    return;
  }
  const Outstanding& late = outstanding_.front();
  // The text is built as a separate string because late refers into outstanding_, which fail()
  // clears.
  const std::string what = late.kind == Outstanding::Kind::Login      ? "the login"
                           : late.kind == Outstanding::Kind::JoinRoom ? "the room join"
                                                                      : "\"" + late.command + "\"";
  // Whole seconds, rounded down: a bound of 30,000,000 microseconds reads "30 s".
  fail("no answer to " + what + " within " + std::to_string(replyTimeout_ / 1'000'000) + " s");
}

void Session::disconnect() {
  if (state_ == ConnectionState::Disconnected)
    return;
  // Set before the transport is closed, so that an error event caused by the closing finds the
  // session Disconnected and reports nothing.
  state_ = ConnectionState::Disconnected;
  outstanding_.clear();
  output_.closeTransport();
}

std::optional<std::int64_t> Session::deadline() const {
  // The same conditions as in tick(), so a loop that sleeps until this time wakes when tick() has
  // something to end.
  if (state_ == ConnectionState::Connecting || state_ == ConnectionState::Handshaking) {
    return deadline_;
  }
  if (state_ == ConnectionState::Connected && replyTimeout_ > 0 && !outstanding_.empty()) {
    return outstanding_.front().deadline;
  }
  return std::nullopt;
}

void Session::fail(const std::string& reason) {
  // The state before the failure decides what is reported: ConnectionLost if the handshake had
  // succeeded, else a failed ConnectionResult. A second failure finds Disconnected and returns,
  // which keeps it to one report per connection.
  const ConnectionState was = state_;
  if (was == ConnectionState::Disconnected)
    return;
  state_ = ConnectionState::Disconnected;
  outstanding_.clear();
  output_.closeTransport();
  if (was == ConnectionState::Connected) {
    output_.notify(ConnectionLost{reason});
  } else {
    output_.notify(ConnectionResult{false, reason});
  }
}

bool Session::awaitingReply() const {
  if (state_ == ConnectionState::Connecting || state_ == ConnectionState::Handshaking) {
    return handshakeCounted_;
  }
  // Entries that were given up remain in the list but are not counted here.
  return std::any_of(outstanding_.begin(), outstanding_.end(),
                     [](const Outstanding& o) { return o.counted; });
}

// Only the counting stops. The entries keep their place and deadline, so an answer can still
// strike them off and an overdue one still ends the connection.
void Session::giveUpAwaited() {
  handshakeCounted_ = false;
  for (Outstanding& o : outstanding_) {
    o.counted = false;
  }
}

bool Session::sendRequest(const wire::Frame& frame, Outstanding outstanding) {
  if (!send(frame))
    return false;
  // The bound is the same for every request and the clock is monotonic, so deadlines never
  // decrease along the list and its front is the first to expire. With no bound the value is not
  // used.
  outstanding.deadline = now_() + replyTimeout_;
  outstanding_.push_back(std::move(outstanding));
  return true;
}

void Session::answered(Outstanding::Kind kind, const std::string& command) {
  // Takes the oldest match: with two requests of the same command waiting, the first answer
  // strikes off the earlier one. Logins and room joins match by kind alone. A push whose command
  // nobody asked for matches nothing and changes nothing.
  const auto it = std::find_if(outstanding_.begin(), outstanding_.end(), [&](const Outstanding& o) {
    return o.kind == kind && (kind != Outstanding::Kind::Extension || o.command == command);
  });
  if (it != outstanding_.end())
    outstanding_.erase(it);
}

bool Session::send(const wire::Frame& frame) {
  std::string bytes;
  // An empty or oversized frame is refused here, before any byte is handed to the output, and the
  // connection stays open.
  if (!appendFrame(bytes, frame))
    return false;
  output_.sendBytes(std::move(bytes));
  return true;
}

void Session::handleFrame(const wire::Frame& frame) {
  const auto body = static_cast<std::size_t>(frame.body_case());
  if (state_ == ConnectionState::Handshaking) {
    // Until the handshake is answered no other body is accepted, not even one that handlers()
    // knows.
    if (frame.body_case() != wire::Frame::kHandshakeResult) {
      return fail("protocol error: unexpected frame before the handshake answer");
    }
    return onHandshakeResult(frame);
  }
  const auto& table = handlers();
  // A body number past the end of the table is treated like an empty slot, so both end the
  // connection.
  const Handler handler = body < table.size() ? table[body] : nullptr;
  if (!handler)
    return fail("protocol error: unexpected frame (body " + std::to_string(body) + ")");
  (this->*handler)(frame);
}

void Session::onHandshakeResult(const wire::Frame& frame) {
  const auto& result = frame.handshake_result();
  if (!result.success()) {
    // The state is still Handshaking, so fail() reports a ConnectionResult; a refusal without a
    // text gets a default one.
    return fail(result.error_message().empty() ? "handshake refused" : result.error_message());
  }
  state_ = ConnectionState::Connected;
  output_.notify(ConnectionResult{true, {}});
}

void Session::onLoginResult(const wire::Frame& frame) {
  // Struck off first, since a refusal is an answer as well.
  answered(Outstanding::Kind::Login);
  const auto& result = frame.login_result();
  if (!result.success()) {
    output_.notify(LoginFailed{result.error_message()});
    return;
  }
  LoginSucceeded event;
  std::string error;
  // User and data draw on one budget, so together they cannot use more than a single frame is
  // allowed.
  codec::DecodeBudget budget;
  if (!decodeInto(result.user(), event.user, error, budget) ||
      !decodeInto(result.data(), event.data, error, budget)) {
    return fail("protocol error: " + error);
  }
  // Copied before the event is moved away. A failed decode has returned by now, so ownUser_ never
  // holds half a login.
  ownUser_ = event.user;
  output_.notify(std::move(event));
}

void Session::onRoomJoinResult(const wire::Frame& frame) {
  answered(Outstanding::Kind::JoinRoom);
  const auto& result = frame.room_join_result();
  if (!result.success()) {
    output_.notify(RoomJoinFailed{result.error_message()});
    return;
  }
  Room room{result.room().id(), result.room().name()};
  auto it = std::find_if(joinedRooms_.begin(), joinedRooms_.end(),
                         [&](const Room& r) { return r.id == room.id; });
  // A room joined again moves to the end instead of appearing twice: with rooms 1 and 2 held,
  // joining 1 gives 2, 1. leaveRoom() relies on this order to find the room joined before.
  if (it != joinedRooms_.end())
    joinedRooms_.erase(it);
  joinedRooms_.push_back(room);
  lastJoinedRoom_ = room;
  output_.notify(RoomJoined{std::move(room)});
}

void Session::onRoomCreateError(const wire::Frame& frame) {
  // A creation error answers a waiting room join; without this the join would stay awaited and
  // could run into its deadline.
  answered(Outstanding::Kind::JoinRoom);
  output_.notify(RoomCreationFailed{frame.room_create_error().error_message()});
}

void Session::onUserVariablesUpdate(const wire::Frame& frame) {
  const auto& update = frame.user_variables_update();
  UserVariablesUpdated event;
  std::string error;
  codec::DecodeBudget budget;
  if (!decodeInto(update.user(), event.user, error, budget))
    return fail("protocol error: " + error);
  event.changed.assign(update.changed().begin(), update.changed().end());
  // False before a login has succeeded, as there is no own user to compare with.
  event.isOwnUser = ownUser_ && ownUser_->id == event.user.id;
  if (event.isOwnUser) {
    // Merges the variables sent into those held, then reports the whole: if a and b are held and
    // only b is sent, the event carries both.
    for (auto& variable : event.user.variables)
      setVariable(ownUser_->variables, variable);
    event.user = *ownUser_;
  }
  output_.notify(std::move(event));
}

void Session::onExtensionResponse(const wire::Frame& frame) {
  const auto& response = frame.extension_response();
  answered(Outstanding::Kind::Extension, response.command());
  ExtensionResponse event;
  event.command = response.command();
  std::string error;
  codec::DecodeBudget budget;
  if (!decodeInto(response.params(), event.params, error, budget))
    return fail("protocol error: " + error);
  output_.notify(std::move(event));
}

void Session::onBuddyListInit(const wire::Frame& frame) {
  // Decoded into a separate list, so a bad entry ends the connection without leaving the held list
  // partly replaced. All entries share one budget.
  std::vector<Buddy> buddies;
  buddies.reserve(static_cast<std::size_t>(frame.buddy_list_init().buddies_size()));
  std::string error;
  codec::DecodeBudget budget;
  for (const auto& in : frame.buddy_list_init().buddies()) {
    Buddy buddy;
    if (!decodeInto(in, buddy, error, budget))
      return fail("protocol error: " + error);
    buddies.push_back(std::move(buddy));
  }
  buddies_.assign(std::move(buddies));
  output_.notify(BuddyListInitialized{buddies_.all()});
}

void Session::onBuddyUpdate(const wire::Frame& frame) {
  const auto& update = frame.buddy_update();
  Buddy sent;
  std::string error;
  codec::DecodeBudget budget;
  if (!decodeInto(update.buddy(), sent, error, budget))
    return fail("protocol error: " + error);
  if (update.removed()) {
    // The buddy as last known is preferred, because the frame may carry less; for an unknown name
    // the buddy as sent is reported.
    std::optional<Buddy> last = buddies_.remove(sent.name);
    output_.notify(
        BuddyUpdated{last ? std::move(*last) : std::move(sent), BuddyChange::Removed, {}});
    return;
  }
  Buddy* known = buddies_.change(sent.name);
  if (!known) {
    output_.notify(BuddyUpdated{buddies_.add(sent), BuddyChange::Added, {}});
    return;
  }
  // known is edited in place, and each notification takes a copy at that moment. If a buddy comes
  // online with a new variable, the first event shows the new online state with the old variables,
  // the second shows both.
  if (known->online != sent.online) {
    known->online = sent.online;
    output_.notify(BuddyUpdated{*known, BuddyChange::OnlineState, {}});
  }
  std::vector<std::string> changed;
  for (auto& variable : sent.variables) {
    // The name is copied first because the variable is moved into the call. Variables absent from
    // the update are kept, as setVariable() only adds or replaces.
    std::string name = variable.name;
    if (setVariable(known->variables, std::move(variable)))
      changed.push_back(std::move(name));
  }
  if (!changed.empty())
    output_.notify(BuddyUpdated{*known, BuddyChange::Variables, std::move(changed)});
}

bool Session::login(const std::string& zone, const std::string& userName,
                    const std::string& password, const TypedObject& params) {
  if (!isConnected())
    return false;
  wire::Frame frame;
  auto* request = frame.mutable_login_request();
  request->set_zone(zone);
  request->set_user_name(userName);
  request->set_password(password);
  codec::encode(params, request->mutable_params());
  return sendRequest(frame, {Outstanding::Kind::Login, {}});
}

bool Session::joinRoom(const std::string& roomName) {
  if (!isConnected())
    return false;
  wire::Frame frame;
  frame.mutable_join_room_request()->set_room_name(roomName);
  return sendRequest(frame, {Outstanding::Kind::JoinRoom, {}});
}

bool Session::leaveRoom(std::int32_t roomId) {
  if (!isConnected())
    return false;
  wire::Frame frame;
  frame.mutable_leave_room_request()->set_room_id(roomId);
  // Uses send() and not sendRequest(): no answer follows, so an entry in outstanding_ would never
  // be struck off.
  if (!send(frame))
    return false;
  std::erase_if(joinedRooms_, [&](const Room& r) { return r.id == roomId; });
  // With rooms 5 and 8 joined in that order, leaving 8 makes 5 the last joined room, while leaving
  // 5 keeps 8.
  if (lastJoinedRoom_ && lastJoinedRoom_->id == roomId) {
    if (joinedRooms_.empty()) {
      lastJoinedRoom_.reset();
    } else {
      lastJoinedRoom_ = joinedRooms_.back();
    }
  }
  return true;
}

bool Session::sendExtensionRequest(const std::string& command, const TypedObject& params,
                                   std::optional<std::int32_t> roomId) {
  if (!isConnected())
    return false;
  wire::Frame frame;
  auto* request = frame.mutable_extension_request();
  request->set_command(command);
  codec::encode(params, request->mutable_params());
  // The field stays unset when there is no room, which differs from sending the id 0.
  if (roomId)
    request->set_room_id(*roomId);
  // The command is stored with the entry so that answered() can match the response to it.
  return sendRequest(frame, {Outstanding::Kind::Extension, command});
}

}  // namespace quintara::net
