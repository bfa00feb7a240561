/*
 * Wraps one descriptor, with -1 standing for none: moves hand the number on through release(), and
 * close() or the destructor gives it back once. listenLoopback() takes a descriptor through
 * socket, bind and listen, and an early return there closes it by destruction.
 */
#include "automation/Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quintara::automation {

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed before the new one is taken; without the self check, a
    // self-move would close the one it means to keep.
    close();
    fd_ = other.release();
  }
  return *this;
}

int Socket::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void Socket::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

Socket Socket::listenLoopback(std::uint16_t port, std::string& error) {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.valid()) {
    error = std::string("socket: ") + std::strerror(errno);
    return {};
  }
  // Lets a restarted run bind the port while old connections linger in TIME_WAIT.
  const int on = 1;
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    return {};
  }
  if (::listen(socket.fd(), 4) != 0) {
    error = std::string("listen: ") + std::strerror(errno);
    return {};
  }
  return socket;
}

Socket Socket::accept() const {
  // Linux does not pass O_NONBLOCK on from the listening socket, so the flags are given again; a
  // failure yields -1, an invalid Socket.
  return Socket(::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
}

std::uint16_t Socket::localPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

}  // namespace quintara::automation
