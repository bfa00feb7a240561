#pragma once
// The device utility native extension as the game uses it: the device id of the guest sign-in,
// and the installation's own kept id for when the extension cannot give one.
// The singleton opens the extension by its identifier (a setting under the maker's prefix
// viv.izevovorovuvaz) from the runtime's registry on first use. Event thread only.

#include <optional>
#include <string>
#include <string_view>

#include "game/supportClass/RuntimeBound.h"
#include "runtime/NativeExtension.h"

namespace quintara::game {

class AndroidUtilsController {
 public:
  static constexpr std::string_view DEFAULT_IDENTIFIER = "viv.izevovorovuvaz.DeviceUtils";
  static constexpr std::string_view GENERATE_DEVICE_ID = "generateDeviceId";

  static AndroidUtilsController& getInstance();

  // Which extension to open; an already opened one is dropped.
  void setIdentifier(std::string identifier);
  const std::string& identifier() const { return identifier_; }

  // The extension's "generateDeviceId" (no arguments). None when the extension is missing, fails
  // or answers with something that is not a non-empty text; the reason goes to the debug output
  // (never the id itself).
  std::optional<std::string> generateDeviceId();
  // The guest sign-in's id where the extension gives none: this installation's own random id,
  // made on first need and kept under "deviceId" in the local store "deviceInfo", so that such
  // players never share one account. None only when no id can be made (the reason goes to the
  // debug output, never the id).
  static std::optional<std::string> keptDeviceId();

 private:
  AndroidUtilsController() = default;
  std::shared_ptr<runtime::ExtensionContext> context();

  std::string identifier_{DEFAULT_IDENTIFIER};
  RuntimeBound<runtime::ExtensionContext> context_;
};

}  // namespace quintara::game
