#pragma once
// One HTTP connection as the library reads and writes it, with bounds of its own: everything
// read must arrive before a deadline and within a byte budget, so that neither a slow client nor
// an endless request line, header, chunk line or body ties up a worker or memory; each write
// waits at most `writeTimeout`. Reads are buffered (the library reads a head byte by byte). One
// worker thread uses it; the socket stays the caller's.

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

namespace quintara::server {

class RequestStream final : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // What the stream tells, and asks, while it waits for its client.
  struct Watch {
    // True when a wait begins, false when it ends.
    std::function<void(bool)> waiting;
    // Asked every tenth of a second of a wait: true ends it, as a failure (the server stops,
    // or the connection's place went to another).
    std::function<bool()> giveUp;
  };

  RequestStream(socket_t sock, Clock::time_point deadline, std::size_t maxBytes,
                std::chrono::milliseconds writeTimeout, Watch watch);

  bool is_readable() const override;
  bool is_writable() const override;
  // -1 once the deadline has passed, the budget is spent, the watch gives up or the socket fails.
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return sock_; }

  // The peer's address as text ("127.0.0.1"), "" when unknown.
  static std::string peerAddress(socket_t sock);

 private:
  // Waits until the socket has `events` or `until` passes; false when it does not come.
  bool waitFor(short events, Clock::time_point until) const;

  socket_t sock_;
  Clock::time_point deadline_;
  std::size_t bytesLeft_;
  std::chrono::milliseconds writeTimeout_;
  Watch watch_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace quintara::server
