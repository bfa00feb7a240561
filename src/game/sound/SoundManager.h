#pragma once
// The main game's one sound player (singleton): a registry from identifier (SoundLib) to sound
// asset, plays at the present sound volume through the runtime's SoundSystem, and the sound and
// music switches of the settings window. It keeps the channel of the newest play of each asset,
// so that switching the sound off mutes what still plays. Event thread only, while a
// runtime::Runtime exists; playSound costs two map lookups and the device's start.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/AudioDevice.h"
#include "runtime/Sound.h"

namespace quintara::game {

// A sound of the art's library: its asset name and its samples.
struct SoundAsset {
  std::string name;
  runtime::PcmBuffer pcm;
};

class SoundManager {
 public:
  static SoundManager& getInstance();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Stores the asset under the identifier, replacing an earlier one, and loads its samples into
  // the runtime's sound system under the identifier (so the runtime's start log names the
  // identifier). False when the device cannot take the samples; the identifier then plays
  // nothing.
  bool registerSound(std::string identifier, const SoundAsset& asset);
  bool hasSound(std::string_view identifier) const;

  // Plays the identifier's asset from its start `plays` times at the sound volume and keeps the
  // channel as the asset's last one. An unknown identifier does nothing; a start that gets no
  // channel (or fails) leaves the asset without a channel.
  void playSound(std::string_view identifier, int plays = 1);

  bool isSoundOn() const { return isSoundOn_; }
  // Sets the sound volume to the saved one (on) or 0 (off), which reaches the newest play of
  // every sound at once, then switches the bonus games' player (MiniSoundManager) alike.
  void setIsSoundOn(bool on);
  bool isMusicOn() const { return isMusicOn_; }
  // The main game plays no music: this only holds the switch and the music volume.
  void setIsMusicOn(bool on);

  double soundVolume() const { return soundVolume_; }
  // Clamped to 0..1; a non-zero value is also saved for the switch. Applied to every kept
  // channel; older plays of a sound keep the volume they started with.
  void setSoundVolume(double volume);
  double musicVolume() const { return musicVolume_; }
  void setMusicVolume(double volume);

  // The channel of the newest play of the asset (by asset name), if it got one.
  std::optional<runtime::SoundChannel> lastChannel(std::string_view asset) const;

 private:
  SoundManager() = default;

  std::map<std::string, std::string, std::less<>> registry_;  // identifier -> asset name
  std::map<std::string, runtime::SoundChannel, std::less<>> lastChannels_;  // by asset name
  double soundVolume_ = 1;
  double savedSoundVolume_ = 1;
  double musicVolume_ = 1;
  double savedMusicVolume_ = 1;
  bool isSoundOn_ = true;
  bool isMusicOn_ = true;
};

}  // namespace quintara::game
