#pragma once
// Session layer of the game-server client: the handshake and its 10 s
// bound, the bound on each awaited answer, the frames of the connected state, and what the
// client keeps of the server's state
// (own user, joined rooms, buddy list). It does no I/O: bytes come in through transport*(),
// and it hands bytes to send, the order to close, and notifications to its Output. That makes
// it usable over any transport and testable without sockets. Not thread-safe; one thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/BuddyList.h"
#include "net/ConnectionState.h"
#include "net/Entities.h"
#include "net/Framing.h"
#include "net/Notifications.h"
#include "net/TypedObject.h"

namespace quintara::net {

inline constexpr const char* kProtocolVersion = "quintara/1";
inline constexpr std::int64_t kHandshakeTimeoutMicros = 10'000'000;  // 10 s

class Session {
 public:
  struct Output {
    virtual ~Output() = default;
    virtual void sendBytes(std::string bytes) = 0;
    virtual void closeTransport() = 0;
    virtual void notify(Notification n) = 0;
  };

  // Microseconds of a monotonic clock.
  using NowFn = std::function<std::int64_t()>;

  // `replyTimeoutMicros`: how long a login, a room join or an extension request may wait for its
  // answer once sent before the connection counts as lost; 0: without a bound.
  Session(Output& output, std::string clientVersion, NowFn now,
          std::int64_t replyTimeoutMicros = 0);

  // A connect started now: forgets the previous connection's state; the handshake must succeed
  // within 10 s.
  void begin();
  // The TCP connection is up: sends the Handshake.
  void transportConnected();
  void transportData(const char* data, std::size_t size);
  void transportError(const std::string& reason);
  // Checks the handshake deadline, and once connected the oldest awaited answer's: one that
  // has not come within the reply bound ends the connection as lost.
  void tick();
  // Ends the connection silently (no notification), closing the transport.
  void disconnect();

  // Requests. Each returns false and sends nothing unless connected (handshake done).
  bool login(const std::string& zone, const std::string& userName, const std::string& password,
             const TypedObject& params);
  bool joinRoom(const std::string& roomName);
  bool leaveRoom(std::int32_t roomId);
  bool sendExtensionRequest(const std::string& command, const TypedObject& params,
                            std::optional<std::int32_t> roomId);

  // Whether an answer is outstanding that the game waits on: the handshake while connecting, a
  // login until its LoginResult, each room join until its RoomJoinResult (or RoomCreateError),
  // each extension request until an ExtensionResponse of its command (the reference server
  // answers every request). Pushes answer nothing. Work given up no longer counts.
  bool awaitingReply() const;
  // What is outstanding now no longer counts for awaitingReply(); its answer is still matched to
  // it when it comes, requests sent later count again, and the reply bound still applies.
  void giveUpAwaited();

  ConnectionState state() const { return state_; }
  bool isConnected() const { return state_ == ConnectionState::Connected; }
  // The next bound to expire, in the clock's microseconds: the handshake's while connecting,
  // then the oldest awaited answer's (with a reply bound).
  std::optional<std::int64_t> deadline() const;

  const std::optional<User>& ownUser() const { return ownUser_; }
  const std::optional<Room>& lastJoinedRoom() const { return lastJoinedRoom_; }
  const std::vector<Room>& joinedRooms() const { return joinedRooms_; }
  // A copy of the list made on the first call after a change (BuddyList::all).
  const std::vector<Buddy>& buddies() const { return buddies_.all(); }
  const Buddy* findBuddy(std::string_view name) const { return buddies_.find(name); }

 private:
  using Handler = void (Session::*)(const wire::Frame&);
  static const std::vector<Handler>& handlers();

  void handleFrame(const wire::Frame& frame);
  void onHandshakeResult(const wire::Frame& frame);
  void onLoginResult(const wire::Frame& frame);
  void onRoomJoinResult(const wire::Frame& frame);
  void onRoomCreateError(const wire::Frame& frame);
  void onUserVariablesUpdate(const wire::Frame& frame);
  void onExtensionResponse(const wire::Frame& frame);
  void onBuddyListInit(const wire::Frame& frame);
  void onBuddyUpdate(const wire::Frame& frame);

  // A request sent and not yet answered, in the order sent.
  struct Outstanding {
    enum class Kind { Login, JoinRoom, Extension } kind;
    std::string command;        // of an extension request
    bool counted = true;        // false once given up
    std::int64_t deadline = 0;  // when its answer is overdue (with a reply bound)
  };
  // Sends the frame; on success the answer it waits for is outstanding.
  bool sendRequest(const wire::Frame& frame, Outstanding outstanding);
  // The oldest outstanding request of that kind (and command) is answered.
  void answered(Outstanding::Kind kind, const std::string& command = {});

  bool send(const wire::Frame& frame);
  // The connection is over: one ConnectionResult failure before the handshake succeeded, one
  // ConnectionLost after; the transport is closed. Does nothing once disconnected.
  void fail(const std::string& reason);
  void forgetConnection();

  Output& output_;
  std::string clientVersion_;
  NowFn now_;
  std::int64_t replyTimeout_;
  ConnectionState state_ = ConnectionState::Disconnected;
  std::int64_t deadline_ = 0;
  bool handshakeCounted_ = false;
  std::vector<Outstanding> outstanding_;
  FrameDecoder decoder_;
  std::optional<User> ownUser_;
  std::optional<Room> lastJoinedRoom_;
  std::vector<Room> joinedRooms_;
  BuddyList buddies_;
};

}  // namespace quintara::net
