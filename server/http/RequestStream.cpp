/*
 * Gives httplib one connection's bytes within a fixed deadline and byte budget. Reads are served
 * from a buffer; when it is empty, waitFor polls the socket and recv refills it, charging the
 * budget. The deadline is one point in time for all reads, so trickling bytes does not extend it,
 * whereas each write gets a fresh timeout. The Watch hooks report when the connection is waiting
 * and can cut a wait short.
 */
#include "server/http/RequestStream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quintara::server {

namespace {

// The longest single wait, so that a server shutting down is noticed soon.
constexpr auto kSlice = std::chrono::milliseconds(100);

// The numeric flags avoid a DNS lookup, which could block the worker. On failure `ip` and `port`
// keep their values.
void addressOf(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

}  // namespace

RequestStream::RequestStream(socket_t sock, Clock::time_point deadline, std::size_t maxBytes,
                             std::chrono::milliseconds writeTimeout, Watch watch)
    : sock_(sock),
      deadline_(deadline),
      bytesLeft_(maxBytes),
      writeTimeout_(writeTimeout),
      watch_(std::move(watch)) {}

bool RequestStream::waitFor(short events, Clock::time_point until) const {
  // The loop below leaves only by break, so this call is matched by the waiting(false) after it.
  if (watch_.waiting) {
    watch_.waiting(true);
  }
  bool ready = false;
  for (;;) {
    if (watch_.giveUp && watch_.giveUp()) {
      break;
    }
    const auto now = Clock::now();
    if (now >= until) {
      break;
    }
    // Waits are cut into slices, so giveUp is asked again about every 100 ms.
    const auto wait = std::min<Clock::duration>(until - now, kSlice);
    pollfd p{sock_, events, 0};
    // Rounded up, because a remaining 0.4 ms cut to 0 would make poll return at once and the loop
    // spin.
    const int polled =
        ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
    // Also true for a hang-up or socket error, which the recv or send that follows then reports.
    if (polled > 0) {
      ready = true;
      break;
    }
    // A signal only interrupts the wait; the next round works out the remaining time anew.
    if (polled < 0 && errno != EINTR) {
      break;
    }
  }
  if (watch_.waiting) {
    watch_.waiting(false);
  }
  return ready;
}

bool RequestStream::is_readable() const {
  // Bytes already buffered stay readable after the deadline or with the budget spent.
  return begin_ < end_ || (bytesLeft_ > 0 && waitFor(POLLIN, deadline_));
}

bool RequestStream::is_writable() const {
  return waitFor(POLLOUT, Clock::now() + writeTimeout_);
}

ssize_t RequestStream::read(char* ptr, size_t size) {
  if (begin_ == end_) {
    if (bytesLeft_ == 0 || !waitFor(POLLIN, deadline_)) {
      return -1;
    }
    // Capped by the budget, so the subtraction below cannot wrap: with 100 bytes left at most 100
    // are taken, and the next refill fails.
    const ssize_t n = ::recv(sock_, buffer_.data(), std::min(buffer_.size(), bytesLeft_), 0);
    if (n < 0) {
      return -1;
    }
    // The client closed its side: an end of data, not an error.
    if (n == 0) {
      return 0;
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    bytesLeft_ -= end_;
  }
  // May hand over less than asked; the rest stays buffered for the next call.
  const std::size_t taken = std::min(size, end_ - begin_);
  std::memcpy(ptr, buffer_.data() + begin_, taken);
  begin_ += taken;
  return static_cast<ssize_t>(taken);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
  if (!is_writable()) {
    return -1;
  }
  // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default end
  // the process. A partial send returns its smaller count.
  const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
  return n < 0 ? -1 : n;
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    addressOf(address, length, ip, port);
  }
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    addressOf(address, length, ip, port);
  }
}

// Static, so it needs only the socket and no stream. The result is empty when the address cannot
// be found.
std::string RequestStream::peerAddress(socket_t sock) {
  std::string ip;
  int port = 0;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    addressOf(address, length, ip, port);
  }
  return ip;
}

}  // namespace quintara::server
