/*
 * Moves bytes between a non-blocking socket and two string buffers: receive() fills the input that
 * nextLine() cuts up, and send() queues output that flush() writes. A socket failure is kept in
 * failed_ and reported by the next receive() or flush().
 */
#include "automation/Connection.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace quintara::automation {

bool Connection::receive() {
  std::array<char, 16384> buffer;
  while (!peerDone_ && !failed_) {
    const ssize_t n = ::recv(socket_.fd(), buffer.data(), buffer.size(), 0);
    if (n > 0) {
      input_.append(buffer.data(), static_cast<std::size_t>(n));
      if (input_.size() > MAX_LINE && !hasLine()) {
        return true;  // the caller refuses it; reading on would only grow the buffer
      }
      continue;
    }
    if (n == 0) {
      peerDone_ = true;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else if (errno != EINTR) {
      failed_ = true;
    }
  }
  return !failed_;
}

bool Connection::hasLine() const {
  return input_.find('\n') != std::string::npos;
}

// Takes lines off the front of the input. "\r\n" ends a line as well as "\n", and a line of blanks
// is dropped, so hasLine() may be true while this returns none.
std::optional<std::string> Connection::nextLine() {
  for (;;) {
    const auto end = input_.find('\n');
    if (end == std::string::npos) {
      return std::nullopt;
    }
    std::string line = input_.substr(0, end);
    input_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.find_first_not_of(" \t") != std::string::npos) {
      return line;
    }
  }
}

void Connection::send(std::string_view data) {
  output_.append(data);
  flush();
}

bool Connection::flush() {
  while (!output_.empty() && !failed_) {
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
    // which by default ends the process.
    const ssize_t n = ::send(socket_.fd(), output_.data(), output_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      output_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      failed_ = true;
    }
  }
  return !failed_;
}

void Connection::shutdownWrite() {
  ::shutdown(socket_.fd(), SHUT_WR);
}

}  // namespace quintara::automation
