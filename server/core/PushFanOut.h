#pragma once
// Writes frames meant for many connections (room pushes, presence to followers) without holding
// up the answers that are due meanwhile. The frames are queued on every receiver at once, so each
// connection's frames keep the order in which they were sent, answers included; only the writes
// are spread: a slice of receivers per turn of the loop, with the reads and answers that became
// due in between. A receiver that sends an answer before its slice comes writes its queued frames
// with it. Game thread only.

#include <asio.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace quintara::server {

class Connection;

class PushFanOut {
 public:
  // Each write is a send on a socket, about ten microseconds on loopback: this many keeps a turn
  // of the loop well under a millisecond.
  static constexpr std::size_t kDefaultSlice = 32;

  explicit PushFanOut(asio::any_io_executor executor, std::size_t slice = kDefaultSlice);
  PushFanOut(const PushFanOut&) = delete;
  PushFanOut& operator=(const PushFanOut&) = delete;

  // Queues `frames` (whole encoded frames) on `receiver` now and has them written within a few
  // turns of the loop. Nothing happens on a closed connection.
  void send(const std::shared_ptr<Connection>& receiver, std::string_view frames);

  // Receivers whose frames are queued but not yet handed to a write; each counts once, however
  // many pushes it holds, so a backlog of pushes cannot grow the queue beyond the connections.
  std::size_t waiting() const { return waiting_.size(); }

 private:
  void scheduleSlice();
  void writeSlice();

  asio::any_io_executor executor_;
  std::size_t slice_;
  struct Waiting {
    std::uint64_t id;
    std::weak_ptr<Connection> connection;
  };
  std::deque<Waiting> waiting_;
  std::unordered_set<std::uint64_t> waitingIds_;
  bool sliceScheduled_ = false;
  // Expires with the fan-out, so that a slice posted before it went away does nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quintara::server
