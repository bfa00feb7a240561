#pragma once
// Transport layer of the game-server client: one TCP connection carrying bytes, nothing more.
// The asio implementation lives in Transport.cpp behind this interface, so no asio header
// reaches the game. Every callback runs from inside poll() or runFor(), on the caller's thread;
// poll() never blocks. After close() (or after onError) no callback of that connection comes any
// more.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quintara::net {

class Transport {
 public:
  struct Events {
    virtual ~Events() = default;
    virtual void onTransportConnected() = 0;
    virtual void onTransportData(const char* data, std::size_t size) = 0;
    // A failed connect, a read or write error, or the peer closing; the connection is closed.
    virtual void onTransportError(const std::string& reason) = 0;
  };

  virtual ~Transport() = default;
  // Starts resolving and connecting; closes an earlier connection first (silently).
  virtual void connect(const std::string& host, std::uint16_t port) = 0;
  // Queues bytes; they are written in order, asynchronously.
  virtual void write(std::string bytes) = 0;
  // Closes the connection at once, without a callback. Queued bytes are dropped.
  virtual void close() = 0;
  // Runs the ready completion handlers without blocking; returns how many ran.
  virtual std::size_t poll() = 0;
  // Blocks up to `limit` until a completion handler is ready and runs it; returns how many ran
  // (0 at the time-out, or at once when no operation is pending).
  virtual std::size_t runFor(std::chrono::microseconds limit) = 0;
  // The socket's native handle while a connection is open, else -1 (for a loop that waits on
  // readiness between frames).
  virtual int nativeHandle() const = 0;
  // Whether bytes are queued or being written (their completion comes from a poll, not from the
  // socket becoming readable).
  virtual bool sending() const = 0;
};

// The TCP transport over a private asio io_context. `events` must outlive the transport.
std::unique_ptr<Transport> makeTcpTransport(Transport::Events& events);

}  // namespace quintara::net
