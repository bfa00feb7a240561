#pragma once
// A scripted in-process game-server peer for protocol tests: it listens on
// 127.0.0.1 with a free port, accepts one connection, decodes the frames it receives, records
// them, and answers with scripted frames. Deterministic: nothing runs unless driven.
//
// Two ways to drive it:
//  - same thread: call poll() between the client's polls (see pumpUntil below);
//  - its own thread: startThread(); responders then run on that thread.
// The actions (send, sendRaw, closeConnection) and observations are thread-safe; actions are
// queued and carried out, in order, on the peer's thread (at the next poll in same-thread mode,
// or within the current poll when called from a responder).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quintara.pb.h"

namespace quintara::test {

class ScriptedPeer {
 public:
  // Called on the peer's thread for each received frame of a body (see on()).
  using Responder = std::function<void(ScriptedPeer& peer, const wire::Frame& frame)>;

  ScriptedPeer();
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::uint16_t port() const;

  // Runs ready handlers without blocking; returns how many ran. Same-thread mode only.
  std::size_t poll();
  // Runs the peer on a thread of its own until stop() or destruction.
  void startThread();
  void stop();

  // Script: what to do when a frame with this body arrives (replaces an earlier responder). A
  // frame without a responder is only recorded. Set responders before the client connects (or
  // from the peer's thread).
  void on(wire::Frame::BodyCase body, Responder responder);
  // Convenience: answer the Handshake with HandshakeResult{success, error}; on refusal also close
  // the connection after sending, as the reference server does.
  void answerHandshake(bool success = true, std::string error = {});

  // Actions. Close waits until the queued bytes are written.
  void send(const wire::Frame& frame);
  void sendRaw(std::string bytes);
  void closeConnection();

  // Observations.
  bool accepted() const;
  bool clientClosed() const;   // the client closed its side (EOF or error seen)
  bool protocolError() const;  // the peer received a bad length or an undecodable frame
  std::vector<wire::Frame> received() const;
  std::size_t receivedCount() const;
  // The received frames of one body, in order.
  std::vector<wire::Frame> receivedOf(wire::Frame::BodyCase body) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs `step` (typically: client.poll(); peer.poll();) until `done` holds, at most
// `maxIterations` times and within `timeout` of wall time, yielding between steps while waiting
// for loopback I/O. Returns whether `done` held.
bool pumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
               std::size_t maxIterations = 1000000);

}  // namespace quintara::test
