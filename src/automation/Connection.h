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

  int fd() const { return socket_.fd(); }
  // Reads everything that has arrived; false once the peer has closed or the socket failed.
  bool receive();
  // The next complete line without its line end (blank lines are skipped), if any.
  std::optional<std::string> nextLine();
  bool hasLine() const;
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
};

}  // namespace quintara::automation
