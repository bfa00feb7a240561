#pragma once
// The bonus games' own sound player (singleton, apart from the machine's SoundManager, which
// forwards the player's sound switch through toogleSound). It keeps the art's bonus sounds by
// asset name (handed over once at start-up: the game never sees the art), a registry from sound
// id to asset, and the channel of each asset's latest start so that volume changes reach what
// still plays. Sounds start through the runtime's SoundSystem under their id, so the runtime's
// start log names the id ("mobSoundHitCommoner"). Event thread only, while a runtime::Runtime
// exists; playSound costs two map lookups and the device's start.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/AudioDevice.h"
#include "runtime/Sound.h"

namespace quintara::game {

class MiniSoundManager {
 public:
  static constexpr std::string_view MOB_MUSIC_COMMONER = "mobMusicCommoner";
  static constexpr std::string_view MOB_SOUND_HIT_COMMONER = "mobSoundHitCommoner";
  static constexpr std::string_view MOB_SOUND_HIT_MOB_COMMONER = "mobSoundHitMobCommoner";
  static constexpr std::string_view MOB_SOUND_HIT_SPECIAL_MOB_COMMONER =
      "mobSoundHitSpecialMobCommoner";

  static MiniSoundManager& getInstance();
  MiniSoundManager(const MiniSoundManager&) = delete;
  MiniSoundManager& operator=(const MiniSoundManager&) = delete;

  // The art's samples of a bonus sound ("HitMob"); a later call for the same asset replaces
  // the samples for later registrations only.
  void addSoundAsset(std::string asset, runtime::PcmBuffer pcm);
  bool hasSoundAsset(std::string_view asset) const;

  // Registers the asset under the id and loads its samples into the runtime's sound system
  // under the id, unless the id is registered already (the first registration stays). False
  // when the id was taken, the asset is unknown or the device refused the samples (the id then
  // stays free).
  bool registerSound(std::string id, std::string_view asset);
  bool hasSound(std::string_view id) const;

  // Starts the id's sound from its beginning `loops` times (0 and 1 both play once) at the
  // sound volume and keeps the channel as its asset's latest (an earlier play of it plays on; a
  // start that gets no channel leaves the asset with none).
  // An unregistered id plays nothing and writes "Cannot play sound <id>" to the debug output.
  void playSound(std::string_view id, int loops = 1);

  // Sets the sound volume (clamped to 0..1), saves it when not 0, and applies it to the kept
  // channels.
  void setVolumeForSound(double volume);
  // On: back to the saved volume (1 unless another was set); off: 0.
  void toogleSound(bool on = false);

  double soundVolume() const { return soundVolume_; }
  double savedSoundVolume() const { return savedSoundVolume_; }
  // The channel of the asset's latest start, if that start got one.
  std::optional<runtime::SoundChannel> channelOf(std::string_view asset) const;

 private:
  MiniSoundManager() = default;

  std::map<std::string, runtime::PcmBuffer, std::less<>> assets_;
  std::map<std::string, std::string, std::less<>> registry_;            // id -> asset
  std::map<std::string, runtime::SoundChannel, std::less<>> channels_;  // asset -> latest play
  double soundVolume_ = 1;
  double savedSoundVolume_ = 1;
};

}  // namespace quintara::game
