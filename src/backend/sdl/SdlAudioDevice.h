#pragma once
// Audio through SDL2_mixer (loaded at the first open, see MixerLibrary): each sound is converted
// once to the device's format and played from memory on the mixer's channels. Event thread only;
// play() scans the channels for a free one.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/AudioDevice.h"

struct Mix_Chunk;

namespace quintara::backend {

struct MixerLibrary;

class SdlAudioDevice final : public runtime::AudioDevice {
 public:
  // Null with the reason in `error` when the audio output cannot be opened (SDL2_mixer missing
  // included). One device at a
  // time: SDL_mixer has one output per process.
  static std::unique_ptr<SdlAudioDevice> open(int channels = 16, std::string* error = nullptr);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool load(const std::string& id, const runtime::PcmBuffer& pcm) override;
  std::optional<int> play(const std::string& id, int plays, double volume) override;
  void setVolume(int channel, double volume) override;
  void stop(int channel) override;
  bool playing(int channel) const override;
  int channelCount() const override { return channels_; }

  // The mixer's volume of a channel, 0 to 1 (in steps of 1/128).
  double volume(int channel) const;

 private:
  struct Sound {
    std::vector<unsigned char> bytes;  // the chunk plays from here, so it lives as long
    Mix_Chunk* chunk = nullptr;
    const MixerLibrary* mixer = nullptr;
    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound();
  };
  SdlAudioDevice() = default;
  bool start(int channels, std::string& error);

  const MixerLibrary* mixer_ = nullptr;
  bool audioStarted_ = false;
  bool mixerOpen_ = false;
  int channels_ = 0;
  int frequency_ = 0;
  unsigned short format_ = 0;
  int outputChannels_ = 0;
  std::map<std::string, std::unique_ptr<Sound>> sounds_;
};

}  // namespace quintara::backend
