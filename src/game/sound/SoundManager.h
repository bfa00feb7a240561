#pragma once
// The main game's one sound player (singleton): a registry from identifier (SoundLib) to sound
// asset, plays at the present sound volume through the runtime's SoundSystem, and the sound and
// music switches of the settings window. It keeps the channel of the newest play of each asset,
// so that switching the sound off mutes what still plays. Apart from the sounds it holds one
// background track, which loops on a channel of its own at the music volume while the screens
// want it (playMusic) and the music switch is on; the sound switch never touches it. Event
// thread only, while a runtime::Runtime exists; playSound costs two map lookups and the device's
// start.

#include <functional>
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
  // A released button's click: played only while the sound is on (unlike the game's own sounds,
  // which start at volume 0 when it is off), so a silent game starts nothing for it.
  void playClick();
  bool clicksOn() const { return clicksOn_; }
  void setClicksOn(bool on) { clicksOn_ = on; }

  bool isSoundOn() const { return isSoundOn_; }
  // Sets the sound volume to the saved one (on) or 0 (off), which reaches the newest play of
  // every sound at once, then switches the bonus games' player (MiniSoundManager) alike.
  void setIsSoundOn(bool on);
  bool isMusicOn() const { return isMusicOn_; }
  // Sets the music volume to the saved one (on) or 0 (off); off also stops the background
  // track, on starts it again when the screens want it.
  void setIsMusicOn(bool on);

  double soundVolume() const { return soundVolume_; }
  // Clamped to 0..1; a non-zero value is also saved for the switch. Applied to every kept
  // channel; older plays of a sound keep the volume they started with.
  void setSoundVolume(double volume);
  double musicVolume() const { return musicVolume_; }
  // Clamped to 0..1; a non-zero value is also saved for the switch. Applied to the background
  // track.
  void setMusicVolume(double volume);

  // ----- the background track (not one of the sounds: it changes none of their plays)
  // Makes the track's samples; called once, at the track's first start (a long track would
  // otherwise cost its making at start-up).
  using Samples = std::function<runtime::PcmBuffer()>;
  // Keeps the track under the identifier, replacing an earlier one (which stops); an empty maker
  // leaves no track. When the device refuses the samples the track plays nothing.
  void registerMusic(std::string identifier, Samples samples);
  // The screens want the track (the lobby and the machine): it starts looping from its beginning
  // if the music is on and it does not play already.
  void playMusic();
  // The screens do not want it (the sign-in screen, a bonus game with its own theme): it stops.
  void stopMusic();
  bool musicWanted() const { return musicWanted_; }
  // The background track's channel while it plays.
  std::optional<runtime::SoundChannel> musicChannel() const;

  // The channel of the newest play of the asset (by asset name), if it got one.
  std::optional<runtime::SoundChannel> lastChannel(std::string_view asset) const;

 private:
  SoundManager() = default;
  void startMusic();
  void endMusic();

  std::map<std::string, std::string, std::less<>> registry_;  // identifier -> asset name
  std::map<std::string, runtime::SoundChannel, std::less<>> lastChannels_;  // by asset name
  double soundVolume_ = 1;
  double savedSoundVolume_ = 1;
  double musicVolume_ = 1;
  double savedMusicVolume_ = 1;
  bool isSoundOn_ = true;
  bool isMusicOn_ = true;
  bool clicksOn_ = true;
  std::string music_;     // the track's identifier; empty: none registered
  Samples musicSamples_;  // until the track is loaded
  std::optional<runtime::SoundChannel> musicChannel_;
  bool musicWanted_ = false;
};

}  // namespace quintara::game
