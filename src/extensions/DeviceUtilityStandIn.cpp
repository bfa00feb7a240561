/*
 * Offers the kept device id as an extension function: open builds the context, and its function
 * checks the arguments before asking deviceId, which leaves making and keeping the id to the
 * runtime. The lambda shares ownership of the utility, so the utility lives as long as the
 * function.
 */
#include "extensions/DeviceUtilityStandIn.h"

#include <stdexcept>

#include "runtime/DeviceId.h"

namespace quintara::extensions {

DeviceUtilityStandIn::DeviceUtilityStandIn(runtime::LocalStores& stores,
                                           runtime::DebugOutput& debug)
    : stores_(stores), debug_(debug) {}

std::string DeviceUtilityStandIn::deviceId() {
  try {
    return runtime::keptDeviceId(stores_, debug_);
  } catch (const std::runtime_error& e) {
    throw runtime::ExtensionError(std::string("device utility: ") + e.what());
  }
}

std::shared_ptr<runtime::ExtensionContext> DeviceUtilityStandIn::open(
    const std::shared_ptr<DeviceUtilityStandIn>& utility, const std::string& identifier,
    runtime::Loop& loop) {
  auto context = std::make_shared<runtime::ExtensionContext>(identifier, loop);
  context->defineFunction(GENERATE_DEVICE_ID, [utility](const nlohmann::json& args) {
    // A call without arguments may arrive as null, [] or {}; all three pass, while [1] is refused.
    if (!args.is_null() && !(args.is_array() && args.empty()) &&
        !(args.is_object() && args.empty())) {
      throw runtime::ExtensionError("generateDeviceId takes no arguments");
    }
    return nlohmann::json(utility->deviceId());
  });
  return context;
}

}  // namespace quintara::extensions
