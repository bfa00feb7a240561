#pragma once
// What a backend's audio output offers the sound system: sounds loaded under their id, played on
// numbered channels. Event thread only. Channel numbers are reused once a play ends; the sound
// system tells plays apart, so a device only has to answer about the channel as it is now.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quintara::runtime {

// Interleaved signed 16-bit samples.
struct PcmBuffer {
  int sampleRate = 44100;
  int channels = 2;
  std::vector<std::int16_t> samples;

  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  // Length of one play in milliseconds.
  double durationMs() const {
    return sampleRate > 0 ? 1000.0 * static_cast<double>(frames()) / sampleRate : 0.0;
  }
};

// A play count that never ends by itself.
inline constexpr int kLoopForever = std::numeric_limits<int>::max();

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Makes the sound playable under `id`, replacing (and stopping) an earlier one of that id.
  // False when the device cannot take the buffer (then `id` plays nothing).
  virtual bool load(const std::string& id, const PcmBuffer& pcm) = 0;
  // Plays a loaded sound from its start `plays` times (kLoopForever: until stopped) at `volume`
  // (0 to 1). Returns the channel, or none when no channel is free.
  virtual std::optional<int> play(const std::string& id, int plays, double volume) = 0;
  virtual void setVolume(int channel, double volume) = 0;
  virtual void stop(int channel) = 0;
  virtual bool playing(int channel) const = 0;
  virtual int channelCount() const = 0;
};

}  // namespace quintara::runtime
