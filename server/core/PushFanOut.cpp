/*
 * Queues frames on a connection at once and spreads the flushes over posted slices. The deque
 * gives the order, the id set keeps a receiver from waiting twice, and a flag allows one posted
 * slice at a time.
 */
#include "server/core/PushFanOut.h"

#include <algorithm>

#include "server/core/Connection.h"

namespace quintara::server {

// A slice of 0 would write nothing and repost itself forever.
PushFanOut::PushFanOut(asio::any_io_executor executor, std::size_t slice)
    : executor_(std::move(executor)), slice_(std::max<std::size_t>(slice, 1)) {}

void PushFanOut::send(const std::shared_ptr<Connection>& receiver, std::string_view frames) {
  // Queueing comes first, so a receiver already waiting still gets the new frames.
  if (receiver->queueEncoded(frames) && waitingIds_.insert(receiver->id()).second) {
    waiting_.push_back({receiver->id(), receiver});
    scheduleSlice();
  }
}

void PushFanOut::scheduleSlice() {
  if (sliceScheduled_) {
    return;
  }
  sliceScheduled_ = true;
  // Posted behind what is already due, the reads completed since the last slice among them.
  asio::post(executor_, [this, alive = std::weak_ptr<int>(alive_)] {
    if (alive.expired()) {
      return;
    }
    sliceScheduled_ = false;
    writeSlice();
  });
}

void PushFanOut::writeSlice() {
  for (std::size_t written = 0; written < slice_ && !waiting_.empty(); ++written) {
    const auto receiver = waiting_.front().connection.lock();
    // The id goes before the flush, so a later send can enlist the receiver again.
    waitingIds_.erase(waiting_.front().id);
    waiting_.pop_front();
    if (receiver) {
      receiver->flush();
    }
  }
  if (!waiting_.empty()) {
    scheduleSlice();
  }
}

}  // namespace quintara::server
