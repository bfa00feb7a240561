#pragma once
// One client connection of the port: a non-blocking socket with the bytes read but not yet
// split into lines and the answers not yet written. Never blocks.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "automation/Socket.h"

namespace quintara::automation {

class Connection {
 public:
  // A request line longer than this is refused and the connection dropped.
  static constexpr std::size_t MAX_LINE = 1 << 20;

  explicit Connection(Socket socket) : socket_(std::move(socket)) {}
  Connection(Connection&&) = default;
  Connection& operator=(Connection&&) = default;

  int fd() const { return socket_.fd(); }
  // Reads everything that has arrived; false when the socket failed. The peer's end of sending
  // is kept in peerDone(): what it sent before still counts.
  bool receive();
  bool peerDone() const { return peerDone_; }
  // The next complete line without its line end (blank lines are skipped), if any.
  std::optional<std::string> nextLine();
  bool hasLine() const;
  void discardInput() { input_.clear(); }
  // Bytes past MAX_LINE without a line end.
  bool overlong() const { return input_.size() > MAX_LINE && !hasLine(); }
  // Queues data and writes what the socket takes now.
  void send(std::string_view data);
  // Writes queued data; false when the socket failed.
  bool flush();
  bool wantsWrite() const { return !output_.empty(); }
  // No more sending: the peer sees the end after what was queued.
  void shutdownWrite();

 private:
  Socket socket_;
  std::string input_;
  std::string output_;
  bool failed_ = false;
  bool peerDone_ = false;
};

}  // namespace quintara::automation
