/*
 * Plays sounds in three steps that must happen in order: addSoundAsset() stores samples,
 * registerSound() ties an id to them and loads them into the runtime, and playSound() starts the
 * id. Channels are kept by asset so that setVolumeForSound() can reach sounds already started.
 */
#include "game/mini/MiniSoundManager.h"

#include <algorithm>

#include "runtime/Runtime.h"

namespace quintara::game {

MiniSoundManager& MiniSoundManager::getInstance() {
  static MiniSoundManager instance;
  return instance;
}

void MiniSoundManager::addSoundAsset(std::string asset, runtime::PcmBuffer pcm) {
  assets_.insert_or_assign(std::move(asset), std::move(pcm));
}

bool MiniSoundManager::hasSoundAsset(std::string_view asset) const {
  return assets_.find(asset) != assets_.end();
}

bool MiniSoundManager::registerSound(std::string id, std::string_view asset) {
  if (registry_.find(id) != registry_.end()) {
    return false;
  }
  const auto samples = assets_.find(asset);
  if (samples == assets_.end()) {
    return false;
  }
  // The runtime must accept the samples before the id enters registry_, so that a refused id can
  // be tried again.
  if (!runtime::Runtime::current().sound().registerSound(id, samples->second)) {
    return false;
  }
  registry_.emplace(std::move(id), std::string(asset));
  return true;
}

bool MiniSoundManager::hasSound(std::string_view id) const {
  return registry_.find(id) != registry_.end();
}

void MiniSoundManager::playSound(std::string_view id, int loops) {
  runtime::Runtime& runtime = runtime::Runtime::current();
  const auto entry = registry_.find(id);
  if (entry == registry_.end()) {
    runtime.debug().write("Cannot play sound " + std::string(id));
    return;
  }
  // The map holds the latest start's channel: a start without one (none free) leaves the sound
  // with none, so volume changes skip it.
  if (auto channel = runtime.sound().start(id, loops, soundVolume_)) {
    // Keyed by asset, not id: two ids registered for one asset would share this entry, and the
    // later start would replace the earlier channel.
    channels_.insert_or_assign(entry->second, std::move(*channel));
  } else {
    channels_.erase(entry->second);
  }
}

void MiniSoundManager::setVolumeForSound(double volume) {
  soundVolume_ = volume >= 0 ? std::min(volume, 1.0) : 0.0;  // NaN reads as silence
  // Zero is not saved, so muting keeps the level: at 0.4, toogleSound(false) sets 0 and
  // toogleSound(true) returns to 0.4.
  if (soundVolume_ != 0) {
    savedSoundVolume_ = soundVolume_;
  }
  for (auto& [asset, channel] : channels_) {
    channel.setVolume(soundVolume_);
  }
}

void MiniSoundManager::toogleSound(bool on) {
  setVolumeForSound(on ? savedSoundVolume_ : 0);
}

std::optional<runtime::SoundChannel> MiniSoundManager::channelOf(std::string_view asset) const {
  const auto kept = channels_.find(asset);
  if (kept == channels_.end()) {
    return std::nullopt;
  }
  return kept->second;
}

}  // namespace quintara::game
