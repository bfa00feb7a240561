/*
 * Speaks newline-terminated JSON-RPC 2.0 to a loopback port over one socket, cutting its waits
 * into short steps so that a server on the same thread can run in between. Outgoing text passes
 * through sendRaw; fill gathers incoming bytes into one buffer, from which readLine cuts lines for
 * call to parse. Calls go one at a time: an answer left unread after sendLine would be taken by
 * the next call and fail its id check.
 */
#include "RpcClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace quintara::testing {

RpcClient::RpcClient(std::uint16_t port, Pump pump) : pump_(std::move(pump)) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A loopback connect completes in the kernel's backlog, before the server accepts.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RpcClient::~RpcClient() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

void RpcClient::sendLine(const std::string& line) {
  sendRaw(line + "\n");
}

void RpcClient::shutdownWrite() {
  ::shutdown(fd_, SHUT_WR);
}

void RpcClient::sendRaw(const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // A blocking send would stall the one thread that may also have to run the server;
    // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE.
    const ssize_t n =
        ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      throw std::runtime_error("send failed");
    }
    // The socket is full: let an in-process server read before trying again.
    if (pump_) {
      pump_();
    }
    // With a pump this only looks; without one it sleeps up to 50 ms rather than spin.
    pollfd fd{fd_, POLLOUT, 0};
    ::poll(&fd, 1, pump_ ? 0 : 50);
  }
}

// Returns after one chunk, which may hold part of a line or several lines.
bool RpcClient::fill(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!closed_ && std::chrono::steady_clock::now() < until) {
    if (pump_) {
      pump_();
    }
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, pump_ ? 0 : 50) > 0) {
      char buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        return false;
      }
      input_.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
  }
  return false;
}

std::optional<std::string> RpcClient::readLine(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto end = input_.find('\n');
    if (end != std::string::npos) {
      std::string line = input_.substr(0, end);
      input_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // Tested only after the buffer was searched, so lines that came before the close are still
    // delivered.
    if (closed_ || left.count() <= 0) {
      return std::nullopt;
    }
    fill(left);
  }
}

bool RpcClient::peerClosed(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!closed_ && std::chrono::steady_clock::now() < until) {
    // Data met on the way is kept in input_, so readLine can still return it afterwards.
    fill(std::chrono::duration_cast<std::chrono::milliseconds>(until -
                                                               std::chrono::steady_clock::now()));
  }
  return closed_;
}

nlohmann::json RpcClient::call(const std::string& method, const nlohmann::json& params) {
  const int id = nextId_++;
  nlohmann::json request{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
  // JSON-RPC allows only an object or array as params, so null leaves the member out.
  if (!params.is_null()) {
    request["params"] = params;
  }
  sendLine(request.dump());
  const auto line = readLine();
  if (!line) {
    return nullptr;
  }
  auto response = nlohmann::json::parse(*line);
  if (response.value("id", nlohmann::json()) != id) {
    throw std::runtime_error("answer out of order: " + *line);
  }
  return response;
}

nlohmann::json RpcClient::result(const std::string& method, const nlohmann::json& params) {
  const auto response = call(method, params);
  if (!response.is_object() || !response.contains("result")) {
    throw std::runtime_error(method + " failed: " + response.dump());
  }
  return response["result"];
}

int RpcClient::errorCode(const std::string& method, const nlohmann::json& params) {
  const auto response = call(method, params);
  if (!response.is_object() || !response.contains("error")) {
    // Also 0 when no answer came, since call then returns null.
    return 0;
  }
  return response["error"]["code"].get<int>();
}

}  // namespace quintara::testing
