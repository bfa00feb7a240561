#include "extensions/DeviceUtilityStandIn.h"

#include "extensions/DeviceId.h"
#include "runtime/DebugOutput.h"
#include "runtime/LocalStore.h"

namespace quintara::extensions {

DeviceUtilityStandIn::DeviceUtilityStandIn(runtime::LocalStores& stores,
                                           runtime::DebugOutput& debug)
    : stores_(stores), debug_(debug) {}

std::string DeviceUtilityStandIn::deviceId() {
  std::string why;
  runtime::LocalStore* store = stores_.store(STORE, &why);
  if (store == nullptr) {
    throw runtime::ExtensionError("device utility: no local store \"" + std::string(STORE) +
                                  "\": " + why);
  }
  if (const auto kept = store->get(KEY)) {
    if (kept->is_string() && isDeviceId(kept->get_ref<const std::string&>())) {
      return kept->get<std::string>();
    }
    // Say that it happened, not what the value was: it may be a real id with a typo.
    debug_.write("device utility: the kept device id is malformed; a new one replaces it");
  }
  std::string id = makeDeviceId();
  store->set(KEY, id);
  store->flush();  // a failure is on the debug output already; the id stays for the next flush
  return id;
}

std::shared_ptr<runtime::ExtensionContext> DeviceUtilityStandIn::open(
    const std::shared_ptr<DeviceUtilityStandIn>& utility, const std::string& identifier,
    runtime::Loop& loop) {
  auto context = std::make_shared<runtime::ExtensionContext>(identifier, loop);
  context->defineFunction(GENERATE_DEVICE_ID, [utility](const nlohmann::json& args) {
    if (!args.is_null() && !(args.is_array() && args.empty()) &&
        !(args.is_object() && args.empty())) {
      throw runtime::ExtensionError("generateDeviceId takes no arguments");
    }
    return nlohmann::json(utility->deviceId());
  });
  return context;
}

}  // namespace quintara::extensions
