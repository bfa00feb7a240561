/*
 * Lays stored settings over the defaults, one key at a time, then copies the auto-spin part to the
 * hub. A bad value costs only its own key: it is reported and reading goes on. An absent key is
 * skipped silently.
 */
#include "game/model/SettingInfo.h"

#include <limits>

#include "game/model/MainData.h"
#include "runtime/DebugOutput.h"
#include "runtime/LocalStore.h"

namespace quintara::game {

namespace {

void ignored(runtime::DebugOutput& debug, std::string_view key, const nlohmann::json& value) {
  debug.write(std::string(SettingInfo::STORE_NAME) + ": ignored " + std::string(key) + " = " +
              value.dump() + ", the default stays");
}

void readBool(const runtime::LocalStore& store, runtime::DebugOutput& debug, std::string_view key,
              bool& field) {
  if (const auto value = store.get(key)) {
    if (value->is_boolean()) {
      field = value->get<bool>();
    } else {
      ignored(debug, key, *value);
    }
  }
}

void readInt(const runtime::LocalStore& store, runtime::DebugOutput& debug, std::string_view key,
             int& field) {
  if (const auto value = store.get(key)) {
    // The range is tested as long long before narrowing, since 4294967301 would otherwise turn
    // into 5. Fractional numbers such as 5.0 are not integers here and are refused; zero is
    // accepted.
    if (value->is_number_integer() && value->get<long long>() >= 0 &&
        value->get<long long>() <= std::numeric_limits<int>::max()) {
      field = value->get<int>();
    } else {
      ignored(debug, key, *value);
    }
  }
}

}  // namespace

SettingInfo SettingInfo::read(const runtime::LocalStore& store, runtime::DebugOutput& debug) {
  SettingInfo info;
  readBool(store, debug, IS_SOUND_ON, info.isSoundOn);
  readBool(store, debug, IS_MUSIC_ON, info.isMusicOn);
  if (const auto mode = store.get(AUTO_SPIN_MODE)) {
    // The type test comes first, and the text must equal one of the hub's mode constants exactly,
    // including case.
    const bool known =
        mode->is_string() && (*mode == MainData::SPIN_UNTIL_STOP ||
                              *mode == MainData::SPIN_X_ROUND || *mode == MainData::SPIN_X_LOSE);
    if (known) {
      info.autoSpinMode = mode->get<std::string>();
    } else {
      ignored(debug, AUTO_SPIN_MODE, *mode);
    }
  }
  readInt(store, debug, AUTO_SPIN_ROUND_VALUE, info.autoSpinRoundValue);
  readInt(store, debug, AUTO_SPIN_LOSE_VALUE, info.autoSpinLoseValue);
  return info;
}

// Writes plain hub fields, so no event is dispatched; the sound and music flags stay with the
// caller.
void SettingInfo::applyTo(MainData& hub) const {
  hub.autoSpinMode = autoSpinMode;
  hub.autoSpinRoundValue = autoSpinRoundValue;
  hub.autoSpinLoseValue = autoSpinLoseValue;
}

}  // namespace quintara::game
