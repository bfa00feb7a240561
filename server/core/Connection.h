#pragma once
// One client's TCP connection to the game port: frames in (protocol framing, 1 MiB bound) and
// frames out (queued and written asynchronously, coalesced per turn of the loop), the time of
// the last received byte for the idle close, and the session state the server keeps on it.
// Owned through shared_ptr by the GameServer and by its own pending operations; game thread.

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/Framing.h"
#include "quintara.pb.h"

namespace quintara::server {

class Clock;
class Logger;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // A complete, well-framed message. The listener may close the connection from here.
    virtual void onFrame(Connection& connection, const wire::Frame& frame) = 0;
    // The connection is closed; called once, from its own turn of the loop.
    virtual void onClosed(Connection& connection) = 0;
  };

  // Where the conversation stands: handshake, then login, then signed in.
  enum class Phase { Handshake, Login, Verifying, SignedIn };

  Connection(asio::ip::tcp::socket socket, std::uint64_t id, Listener& listener, const Clock& clock,
             Logger& logger, std::size_t maxPendingOutput);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Starts reading. Call once, right after construction.
  void start();
  // Queues a frame; nothing happens on a closed connection.
  void send(const wire::Frame& frame);
  // Queues bytes that already hold whole frames (a push encoded once for many receivers) and
  // leaves the write to a later flush(), so that such a push can be written a few connections
  // at a time. Returns whether the connection waits for that flush: false when it is closed or
  // a write is already due.
  bool queueEncoded(std::string_view frames);
  // Hands what is queued to the socket unless a write is in progress.
  void flush();
  // Closes at once; a non-empty reason is logged as the one line about this connection.
  void close(std::string_view reason);
  // Stops reading and closes once everything queued is written (a refused handshake).
  void closeAfterSending(std::string_view reason);
  // Hears nothing more of the listener's: for a listener that goes away before the loop ends.
  void detach() { listener_ = nullptr; }

  bool isOpen() const { return open_; }
  // Open but closing once its output is written: takes no more frames.
  bool isClosing() const { return open_ && closeWhenFlushed_; }
  std::uint64_t id() const { return id_; }
  const std::string& peer() const { return peer_; }
  std::chrono::steady_clock::time_point lastReceived() const { return lastReceived_; }
  // Bytes queued and not yet handed to the socket.
  std::size_t queuedBytes() const { return pending_.size(); }

  Phase phase() const { return phase_; }
  void setPhase(Phase phase) { phase_ = phase; }
  std::optional<std::int64_t> userId() const { return userId_; }
  void setUserId(std::optional<std::int64_t> id) { userId_ = id; }
  std::optional<std::int32_t> roomId() const { return roomId_; }
  void setRoomId(std::optional<std::int32_t> id) { roomId_ = id; }

 private:
  void read();
  void received(std::size_t bytes);
  void scheduleFlush();
  void queued();
  bool withinBacklog();

  asio::ip::tcp::socket socket_;
  std::uint64_t id_;
  Listener* listener_;
  const Clock& clock_;
  Logger& logger_;
  std::size_t maxPendingOutput_;
  std::string peer_;

  net::FrameDecoder decoder_;
  std::array<char, 16 * 1024> readBuffer_{};
  wire::Frame frame_;
  std::string pending_;
  std::string writing_;
  bool flushScheduled_ = false;
  bool closeWhenFlushed_ = false;
  bool open_ = true;
  std::chrono::steady_clock::time_point lastReceived_;

  Phase phase_ = Phase::Handshake;
  std::optional<std::int64_t> userId_;
  std::optional<std::int32_t> roomId_;
};

}  // namespace quintara::server
