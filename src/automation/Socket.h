#pragma once
// An owned POSIX socket descriptor (closed on destruction) and the few calls the port makes.

#include <cstdint>
#include <string>

namespace quintara::automation {

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }

  // A non-blocking listening socket on 127.0.0.1:port (0: any free port); invalid on failure,
  // with the reason in `error`.
  static Socket listenLoopback(std::uint16_t port, std::string& error);
  // A non-blocking accepted connection, or an invalid socket when none is waiting.
  Socket accept() const;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // The local port of a bound socket (0 when unknown).
  std::uint16_t localPort() const;
  int release();
  void close();

 private:
  int fd_ = -1;
};

}  // namespace quintara::automation
