/*
 * Resolves an identifier to its asset name, starts it through the runtime's sound system and files
 * the channel under the asset name, so that later volume changes reach it. Sound and music each
 * pair a present volume with a saved non-zero one, which lets a switch go to 0 and back. The track
 * has to pass two conditions, musicWanted_ and isMusicOn_, and startMusic makes its samples only
 * when it first starts.
 */
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <exception>

#include "game/mini/MiniSoundManager.h"
#include "game/sound/SoundLib.h"
#include "runtime/Runtime.h"

namespace quintara::game {
namespace {

double clampVolume(double volume) {
  return volume >= 0 ? std::min(volume, 1.0) : 0.0;  // NaN reads as silence
}

}  // namespace

SoundManager& SoundManager::getInstance() {
  static SoundManager instance;
  return instance;
}

bool SoundManager::registerSound(std::string identifier, const SoundAsset& asset) {
  const bool loaded = runtime::Runtime::current().sound().registerSound(identifier, asset.pcm);
  registry_.insert_or_assign(std::move(identifier), asset.name);
  return loaded;
}

bool SoundManager::hasSound(std::string_view identifier) const {
  return registry_.find(identifier) != registry_.end();
}

void SoundManager::playClick() {
  if (clicksOn_ && isSoundOn_ && soundVolume_ > 0) {
    playSound(SoundLib::BUTTON_CLICK.identifier);
  }
}

void SoundManager::playSound(std::string_view identifier, int plays) {
  const auto entry = registry_.find(identifier);
  if (entry == registry_.end()) {
    return;
  }
  std::optional<runtime::SoundChannel> channel;
  try {
    channel = runtime::Runtime::current().sound().start(identifier, plays, soundVolume_);
  } catch (const std::exception&) {
    // A sound that cannot start is skipped; the game goes on silently.
    channel.reset();
  }
  if (channel) {
    // The key is the asset name, not the identifier, so two identifiers that name one asset share
    // a slot and the later play takes it.
    lastChannels_.insert_or_assign(entry->second, *channel);
  } else if (const auto kept = lastChannels_.find(entry->second); kept != lastChannels_.end()) {
    lastChannels_.erase(kept);
  }
}

void SoundManager::setIsSoundOn(bool on) {
  isSoundOn_ = on;
  // Passing 0 leaves savedSoundVolume_ alone: from 0.4, off gives 0 with 0.4 still saved, and on
  // brings 0.4 back.
  setSoundVolume(on ? savedSoundVolume_ : 0);
  MiniSoundManager::getInstance().toogleSound(on);
}

void SoundManager::setIsMusicOn(bool on) {
  isMusicOn_ = on;
  // The volume is set before startMusic, which hands musicVolume_ to the new channel.
  setMusicVolume(on ? savedMusicVolume_ : 0);
  if (on && musicWanted_) {
    startMusic();
  } else if (!on) {
    endMusic();
  }
}

void SoundManager::setSoundVolume(double volume) {
  soundVolume_ = clampVolume(volume);
  if (soundVolume_ != 0) {
    savedSoundVolume_ = soundVolume_;
  }
  for (auto& kept : lastChannels_) {
    kept.second.setVolume(soundVolume_);
  }
}

void SoundManager::setMusicVolume(double volume) {
  musicVolume_ = clampVolume(volume);
  if (musicVolume_ != 0) {
    savedMusicVolume_ = musicVolume_;
  }
  if (musicChannel_) {
    musicChannel_->setVolume(musicVolume_);
  }
}

void SoundManager::registerMusic(std::string identifier, Samples samples) {
  // The old track has to end first, because startMusic returns early while a channel still plays.
  endMusic();
  music_ = samples ? std::move(identifier) : std::string();
  musicSamples_ = std::move(samples);
  if (musicWanted_ && isMusicOn_) {
    startMusic();
  }
}

void SoundManager::playMusic() {
  musicWanted_ = true;
  if (isMusicOn_) {
    startMusic();
  }
}

void SoundManager::stopMusic() {
  musicWanted_ = false;
  endMusic();
}

void SoundManager::startMusic() {
  // A repeated playMusic ends here, so the loop runs on instead of restarting.
  if (music_.empty() || (musicChannel_ && musicChannel_->playing())) {
    return;
  }
  if (musicSamples_) {
    const Samples make = std::move(musicSamples_);
    // A moved-from std::function has an unspecified state; the explicit null marks the samples as
    // used, so later starts skip the loading.
    musicSamples_ = nullptr;
    if (!runtime::Runtime::current().sound().registerSound(music_, make())) {
      // With the identifier empty, later starts return at the first check until registerMusic sets
      // another track.
      music_.clear();
      return;
    }
  }
  try {
    musicChannel_ =
        runtime::Runtime::current().sound().start(music_, runtime::kLoopForever, musicVolume_);
  } catch (const std::exception&) {
    // As for the sounds: without a channel the game goes on without music.
    musicChannel_.reset();
  }
}

void SoundManager::endMusic() {
  if (musicChannel_) {
    musicChannel_->stop();
    musicChannel_.reset();
  }
}

std::optional<runtime::SoundChannel> SoundManager::musicChannel() const {
  if (musicChannel_ && musicChannel_->playing()) {
    return musicChannel_;
  }
  return std::nullopt;
}

std::optional<runtime::SoundChannel> SoundManager::lastChannel(std::string_view asset) const {
  const auto kept = lastChannels_.find(asset);
  if (kept == lastChannels_.end()) {
    return std::nullopt;
  }
  return kept->second;
}

}  // namespace quintara::game
