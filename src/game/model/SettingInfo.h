#pragma once
// The player's settings as kept in the local store "settingInfo" (written by the settings window
// as the player changes them, read once at start-up). A key is taken only when present with its
// type (and, for "autoSpinMode", one of the three modes); anything else leaves the default and is
// reported on the debug output.

#include <string>
#include <string_view>

namespace quintara::runtime {
class DebugOutput;
class LocalStore;
}  // namespace quintara::runtime

namespace quintara::game {

class MainData;

struct SettingInfo {
  static constexpr std::string_view STORE_NAME = "settingInfo";
  static constexpr std::string_view IS_SOUND_ON = "isSoundOn";
  static constexpr std::string_view IS_MUSIC_ON = "isMusicOn";
  static constexpr std::string_view AUTO_SPIN_MODE = "autoSpinMode";
  static constexpr std::string_view AUTO_SPIN_ROUND_VALUE = "autoSpinRoundValue";
  static constexpr std::string_view AUTO_SPIN_LOSE_VALUE = "autoSpinLoseValue";

  bool isSoundOn = true;
  bool isMusicOn = true;
  std::string autoSpinMode = "spinUntilStop";
  int autoSpinRoundValue = 5;
  int autoSpinLoseValue = 5;

  // The defaults with every usable key of the store laid over them.
  static SettingInfo read(const runtime::LocalStore& store, runtime::DebugOutput& debug);
  // The hub's share: the auto-spin mode and its two values.
  void applyTo(MainData& hub) const;
};

}  // namespace quintara::game
