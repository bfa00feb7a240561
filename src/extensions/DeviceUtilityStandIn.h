#pragma once
// The device utility on the desktop: "generateDeviceId" (no arguments) returns the installation's
// device id, made once and kept under "deviceId" in the local store "deviceInfo" (see
// runtime/DeviceId.h). A kept value that is not a device id is replaced by a new one. The id is
// never logged.
// Event thread only.

#include <memory>
#include <string>

#include "runtime/NativeExtension.h"

namespace quintara::runtime {
class DebugOutput;
class LocalStores;
class Loop;
}  // namespace quintara::runtime

namespace quintara::extensions {

class DeviceUtilityStandIn {
 public:
  static constexpr const char* GENERATE_DEVICE_ID = "generateDeviceId";

  // The stores and the debug output must outlive this object.
  DeviceUtilityStandIn(runtime::LocalStores& stores, runtime::DebugOutput& debug);

  // The kept id, or a new one kept and written now. Throws runtime::ExtensionError when the store
  // or a new id cannot be had; a failed write leaves the id in the store for its next flush.
  std::string deviceId();

  // A context under `identifier` whose functions call `utility`.
  static std::shared_ptr<runtime::ExtensionContext> open(
      const std::shared_ptr<DeviceUtilityStandIn>& utility, const std::string& identifier,
      runtime::Loop& loop);

 private:
  runtime::LocalStores& stores_;
  runtime::DebugOutput& debug_;
};

}  // namespace quintara::extensions
