/*
 * Simulates audio channels by arithmetic on a clock. load() stores the length of one play, play()
 * takes the lowest free channel and works out when it ends, and playing() compares that end with
 * the clock, so no callback is needed for a channel to fall idle. An id must have been loaded
 * before play() accepts it.
 */
#include "backend/headless/RecordingAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace quintara::backend {

RecordingAudioDevice::RecordingAudioDevice(const runtime::Clock& clock, int channels,
                                           std::size_t kept)
    : clock_(clock), channelCount_(std::max(channels, 0)), starts_(kept) {}

void RecordingAudioDevice::setChannelCount(int channels) {
  // slots_ is not shrunk here, which keeps dropped channels answering playing() and stop(); a
  // negative count becomes 0, and then play() finds no channel.
  channelCount_ = std::max(channels, 0);
}

const RecordingAudioDevice::Slot* RecordingAudioDevice::slot(int channel) const {
  if (channel < 0 || static_cast<std::size_t>(channel) >= slots_.size()) {
    return nullptr;
  }
  return &slots_[static_cast<std::size_t>(channel)];
}

double RecordingAudioDevice::channelVolume(int channel) const {
  // playing() is true only where a slot exists, so slot() is not null when it is read.
  return playing(channel) ? slot(channel)->volume : 0.0;
}

bool RecordingAudioDevice::load(const std::string& id, const runtime::PcmBuffer& pcm) {
  // Takes what the real device takes, so that a bad buffer fails the same way headless.
  if (pcm.channels <= 0 || pcm.sampleRate <= 0 || pcm.frames() == 0) {
    lengths_.erase(id);
    return false;
  }
  lengths_[id] = static_cast<runtime::Micros>(std::llround(pcm.durationMs() * 1000.0));
  for (Slot& s : slots_) {
    if (s.id == id) {
      s.active = false;  // a replaced sound stops, as on a real device
    }
  }
  return true;
}

std::optional<int> RecordingAudioDevice::play(const std::string& id, int plays, double volume) {
  const auto length = lengths_.find(id);
  if (length == lengths_.end()) {
    return std::nullopt;
  }
  if (slots_.size() < static_cast<std::size_t>(channelCount_)) {
    slots_.resize(static_cast<std::size_t>(channelCount_));
  }
  for (int channel = 0; channel < channelCount_; ++channel) {
    if (playing(channel)) {
      continue;
    }
    const runtime::Micros now = clock_.now();
    Slot& s = slots_[static_cast<std::size_t>(channel)];
    s.active = true;
    s.forever = plays == runtime::kLoopForever;
    // Times are in microseconds: a 1500 ms sound played twice from 5,000,000 ends at 5,000,000 +
    // 1,500,000 * 2 = 8,000,000. A count below 1 plays once.
    s.endsAt = s.forever ? 0 : now + length->second * std::max(plays, 1);
    s.volume = volume;
    s.id = id;
    starts_.add({0, id, volume, plays, now / 1000, channel});
    return channel;
  }
  return std::nullopt;
}

void RecordingAudioDevice::setVolume(int channel, double volume) {
  if (playing(channel)) {
    slots_[static_cast<std::size_t>(channel)].volume = volume;
  }
}

void RecordingAudioDevice::stop(int channel) {
  if (slot(channel)) {
    slots_[static_cast<std::size_t>(channel)].active = false;
  }
}

bool RecordingAudioDevice::playing(int channel) const {
  const Slot* s = slot(channel);
  // The end is exclusive: at endsAt itself the channel is free, even though active may still be
  // true.
  return s && s->active && (s->forever || clock_.now() < s->endsAt);
}

}  // namespace quintara::backend
