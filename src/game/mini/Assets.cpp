/*
 * Passes a fixed table of id and asset pairs to MiniSoundManager, guarded by a flag.
 */
#include "game/mini/Assets.h"

#include <string>

#include "game/mini/MiniSoundManager.h"

namespace quintara::game {

const std::array<Assets::SoundEntry, 4>& Assets::sounds() {
  static constexpr std::array<SoundEntry, 4> kSounds{{
      {MiniSoundManager::MOB_MUSIC_COMMONER, "MobThemeMusic"},
      {MiniSoundManager::MOB_SOUND_HIT_COMMONER, "HitMob"},
      {MiniSoundManager::MOB_SOUND_HIT_MOB_COMMONER, "MobHitted1"},
      {MiniSoundManager::MOB_SOUND_HIT_SPECIAL_MOB_COMMONER, "MobHitted2"},
  }};
  return kSounds;
}

void Assets::init() {
  if (initialized_) {
    return;
  }
  // Set before the loop and whatever registerSound() returns, so a missing asset is not retried:
  // hand over the assets before the first call.
  initialized_ = true;
  MiniSoundManager& sounds = MiniSoundManager::getInstance();
  for (const SoundEntry& entry : Assets::sounds()) {
    sounds.registerSound(std::string(entry.id), entry.asset);
  }
}

}  // namespace quintara::game
