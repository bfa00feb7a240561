/*
 * Forwards calls to the wrapped device and records a start only when a channel came back, with the
 * clock's time divided by 1000 to give milliseconds.
 */
#include "runtime/SoundStartLog.h"

namespace quintara::runtime {

SoundStartLog::SoundStartLog(std::shared_ptr<AudioDevice> device, const Clock& clock,
                             std::size_t kept)
    : device_(std::move(device)), clock_(clock), starts_(kept) {}

std::optional<int> SoundStartLog::play(const std::string& id, int plays, double volume) {
  const auto channel = device_->play(id, plays, volume);
  if (channel) {
    starts_.add({0, id, volume, plays, clock_.now() / 1000});
  }
  return channel;
}

}  // namespace quintara::runtime
