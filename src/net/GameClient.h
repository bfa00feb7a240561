#pragma once
// The game-server client the game talks to: connect with the handshake, zone
// login, rooms, the own user and its variables, the buddy list, extension requests, answers and
// pushes. Layers: transport (bytes, asio, hidden) -> codec and framing -> session (handshake,
// state) -> these notifications.
//
// Threading: single-threaded. Create, call and destroy it on the event thread. Nothing happens
// in the background: the runtime's loop calls poll() every frame, which runs the ready socket
// handlers without blocking and then delivers the notifications. Every listener is called only
// from inside poll(). A listener may call any method, including disconnect(), and may destroy
// the client.
//
// Errors: every socket error, bad length or malformed or unexpected frame ends the connection,
// and so does an awaited answer overdue by the reply bound (Options): before the handshake
// succeeded as one ConnectionResult failure, after it as exactly one ConnectionLost; the socket
// is closed. disconnect() reports nothing. A request while not
// connected is not sent and returns false (the game shows the connection as lost).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ConnectionState.h"
#include "net/Entities.h"
#include "net/Notifications.h"
#include "net/Settings.h"
#include "net/TypedObject.h"

namespace quintara::net {

class GameClient {
 public:
  // Microseconds of a monotonic clock (e.g. runtime::Clock::now). It times the 10 s handshake
  // bound and the reply bound, read at connect(), at each request and in poll().
  using NowFn = std::function<std::int64_t()>;

  struct Options {
    std::string clientVersion = "quintara-client/0.1.0";  // at most 64 characters
    NowFn now;                                            // default: the steady system clock
    // How long an awaited answer (of a login, a room join, an extension request) may take once
    // sent: when the oldest one has not come within it, poll() ends the connection as one
    // ConnectionLost. 0: no bound. Answers given up by giveUpAwaitedReplies() keep theirs.
    std::int64_t replyTimeoutMicros = 0;
  };

  GameClient();
  explicit GameClient(Options options);
  ~GameClient();
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  // --- Notifications (see Notifications.h) ---
  template <class E>
  ListenerId on(std::function<void(const E&)> handler) {
    return notifications().on<E>(std::move(handler));
  }
  ListenerId onAny(NotificationTable::AnyHandler handler) {
    return notifications().onAny(std::move(handler));
  }
  bool off(ListenerId id) { return notifications().remove(id); }
  NotificationTable& notifications();

  // Runs ready I/O without blocking, checks the handshake and reply deadlines, then delivers the
  // pending notifications in order. Returns how many were delivered. Cheap when idle (one
  // io_context::poll).
  std::size_t poll();
  // Whether poll() may have anything to do: a connection is open or being made, or
  // notifications are waiting.
  bool hasPendingWork() const;
  // The socket's native handle while connected or connecting, else -1: readable means poll()
  // has input. Optional for a loop that waits between frames.
  int socketHandle() const;
  // For such a loop: whether poll() has work that the socket's readability would not announce
  // (notifications waiting, bytes being written, a connection being made). Cheap.
  bool busyWithoutInput() const;
  // When the next bound expires (microseconds of `now`): the handshake's while connecting, then
  // the oldest awaited answer's when there is a reply bound.
  std::optional<std::int64_t> nextDeadline() const;

  // --- Answers in flight (for a loop that waits for them, e.g. on a virtual clock) ---
  // Whether an answer the game waits on is on its way: the handshake while connecting, a login
  // until its LoginResult, each room join until its RoomJoinResult, each extension request until
  // an ExtensionResponse of the same command. Pushes answer nothing; answers that arrived but
  // are not yet delivered by poll() no longer count. Cheap.
  bool awaitingReply() const;
  // Blocks up to `maxMs` of real time while awaitingReply() holds, running the socket's ready
  // I/O; no listener runs (what arrives is delivered by the next poll()). Returns at once when
  // nothing is awaited, or when the socket has nothing pending.
  void waitForReply(int maxMs);
  // What is awaited now no longer counts for awaitingReply() (its answer is still delivered when
  // it comes); requests sent later count again.
  void giveUpAwaitedReplies();

  // --- Settings (format in Settings.h) ---
  // Loads settings from a file at once; the result comes as SettingsLoaded or SettingsLoadFailed
  // from the next poll(). With connectWhenLoaded, a successful load also starts connect().
  void loadSettings(const std::string& path = kDefaultSettingsFile, bool connectWhenLoaded = false);
  void setSettings(ClientSettings settings);
  const std::optional<ClientSettings>& settings() const;

  // --- Connection ---
  // Starts connecting (TCP, then the Handshake "quintara/1"); the outcome comes as one
  // ConnectionResult. Returns false (and does nothing) while a connection is open or being made.
  bool connect(const std::string& host, std::uint16_t port);
  // With the loaded settings; false when there are none.
  bool connect();
  // Closes the connection without a notification; pending notifications are dropped. Own user,
  // rooms and buddies are kept for reading until the next connect().
  void disconnect();
  ConnectionState state() const;
  bool isConnected() const;  // the handshake succeeded and the connection is open

  // --- Requests: each returns false and sends nothing unless connected ---
  bool login(const std::string& zone, const std::string& userName, const std::string& password,
             const TypedObject& params = {});
  bool joinRoom(const std::string& roomName);
  // Forgets the room at once (no answer comes); the last joined room becomes the one joined
  // before it, if any.
  bool leaveRoom(std::int32_t roomId);
  // roomId: the wire id to bind the request to, or none (as for "pingServer").
  bool sendExtensionRequest(const std::string& command, const TypedObject& params = {},
                            std::optional<std::int32_t> roomId = std::nullopt);
  // Bound to lastJoinedRoom() when there is one, else with no room.
  bool sendToLastJoinedRoom(const std::string& command, const TypedObject& params = {});

  // --- What the client knows of the server's state (for this connection) ---
  const std::optional<User>& mySelf() const;  // set by a successful login
  const std::optional<Room>& lastJoinedRoom() const;
  const std::vector<Room>& joinedRooms() const;
  // From BuddyListInit, kept up to date; copied from the list on the first call after a change,
  // so read it at BuddyListChanged rather than at each BuddyUpdated.
  const std::vector<Buddy>& buddies() const;
  const Buddy* findBuddy(std::string_view name) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quintara::net
