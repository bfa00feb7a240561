#pragma once
// The one-time registration of the bonus games' sounds: init() registers the four mob sounds
// with MiniSoundManager under their ids (the art's assets "MobThemeMusic", "HitMob",
// "MobHitted1", "MobHitted2", which the app hands to MiniSoundManager::addSoundAsset at start-up)
// on its first call; later calls do nothing, so every mob game root may call it. An asset the
// art did not hand over is left unregistered (its id then plays nothing). Event thread only.

#include <array>
#include <string_view>

namespace quintara::game {

class Assets {
 public:
  struct SoundEntry {
    std::string_view id;     // MiniSoundManager's constant
    std::string_view asset;  // the art's sound
  };
  static const std::array<SoundEntry, 4>& sounds();

  static void init();
  // Whether init() has run in this process.
  static bool initialized() { return initialized_; }

 private:
  static inline bool initialized_ = false;
};

}  // namespace quintara::game
