#pragma once
// The main game's sound identifiers and the art's asset that each one names. The shell registers
// all eight and the buttons' click at start-up (registerAll); callers play them through
// SoundManager by identifier. The background track is apart from them
// (SoundManager::registerMusic).

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "runtime/AudioDevice.h"

namespace quintara::game {

class SoundManager;

class SoundLib {
 public:
  static constexpr std::string_view BIG_WIN_SOUND = "bigWinSound";
  static constexpr std::string_view GET_BONUS_SOUND = "getBonusSound";
  static constexpr std::string_view NORMAL_WIN_SOUND = "normalWinSound";
  static constexpr std::string_view SPIN_SOUND = "spinSound";
  static constexpr std::string_view SPIN_SOUND_COMMONER = "spinSoundCommoner";
  static constexpr std::string_view SPIN_SOUND_NOBLE = "spinSoundNoble";
  static constexpr std::string_view SPIN_SOUND_ROYAL = "spinSoundRoyal";
  static constexpr std::string_view STOP_LINE_SOUND = "stopLineSound";

  struct Entry {
    std::string_view identifier;
    std::string_view asset;  // the asset name in the art's sound library
  };
  static constexpr std::array<Entry, 8> ENTRIES{{
      {BIG_WIN_SOUND, "BigWinSound"},
      {GET_BONUS_SOUND, "GetBonusSound"},
      {NORMAL_WIN_SOUND, "NormalWinSound"},
      {SPIN_SOUND, "SpinSound"},
      {SPIN_SOUND_COMMONER, "SpinSoundCommoner"},
      {SPIN_SOUND_NOBLE, "SpinSoundNoble"},
      {SPIN_SOUND_ROYAL, "SpinSoundRoyal"},
      {STOP_LINE_SOUND, "StopLineSound"},
  }};

  // The looping background track of the lobby and the machine (not one of the eight).
  static constexpr Entry BACKGROUND_MUSIC{"backgroundMusic", "BackgroundMusic"};
  // The click of a released button (not one of the eight; registered with them).
  static constexpr Entry BUTTON_CLICK{"buttonClickSound", "ButtonClickSound"};

  // Registers every entry with the manager, taking each asset's PCM from `assets` (asset name
  // to buffer, as the art synthesises them). Throws std::logic_error naming the first asset
  // that is missing, before registering anything, since then the art and the code disagree.
  static void registerAll(SoundManager& manager,
                          const std::map<std::string, runtime::PcmBuffer, std::less<>>& assets);
};

}  // namespace quintara::game
