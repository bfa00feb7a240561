#pragma once
// Sounds by id: register a PCM buffer under an id, start it with a play count and a volume, and
// steer the returned channel. There is no global mute: the game sets volumes. Event thread only;
// start() costs a map lookup and the device's play, channel calls a few comparisons.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/AudioDevice.h"

namespace quintara::runtime {

class SoundSystem;

// A handle to one play. Copies refer to the same play. Once the play has ended (or its device
// channel went to another play, or the sound system is gone) the handle only remembers its last
// volume: setVolume and stop no longer reach the device and playing() is false.
class SoundChannel {
 public:
  const std::string& soundId() const { return soundId_; }
  double volume() const;
  void setVolume(double volume);
  void stop();
  bool playing() const;

 private:
  friend class SoundSystem;
  struct State;
  SoundChannel(std::weak_ptr<State> state, std::string soundId, int channel, std::uint64_t serial,
               double volume);
  bool current() const;

  std::weak_ptr<State> state_;
  std::string soundId_;
  int channel_ = -1;
  std::uint64_t serial_ = 0;
  double volume_ = 0;
};

class SoundSystem {
 public:
  explicit SoundSystem(std::shared_ptr<AudioDevice> device);
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Stores the sound under the id, replacing an earlier one (whose plays stop). False when the
  // device cannot take the buffer (an empty one, or a format it cannot convert).
  bool registerSound(const std::string& id, const PcmBuffer& pcm);
  bool hasSound(std::string_view id) const;

  // Plays the sound from its start `plays` times (fewer than 1 plays once; kLoopForever loops
  // until stopped) at `volume`, clamped to 0..1. None for an unknown id or when the device has
  // no free channel.
  std::optional<SoundChannel> start(std::string_view id, int plays = 1, double volume = 1.0);
  void stopAll();

  AudioDevice& device() const { return *device_; }

 private:
  std::shared_ptr<AudioDevice> device_;
  std::shared_ptr<SoundChannel::State> state_;
  std::set<std::string, std::less<>> sounds_;
};

}  // namespace quintara::runtime
