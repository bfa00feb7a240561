#include "extensions/DesktopExtensions.h"

#include "extensions/BillingStandIn.h"
#include "extensions/DeviceUtilityStandIn.h"
#include "extensions/SocialNetworkStandIn.h"

namespace quintara::extensions {

std::shared_ptr<ExtensionScript> registerDesktopExtensions(
    runtime::ExtensionRegistry& registry, const DesktopHost& host,
    const DesktopExtensionSettings& settings) {
  auto script = std::make_shared<ExtensionScript>();
  // Created once and captured by its factory, so all device utility contexts share this object.
  auto utility = std::make_shared<DeviceUtilityStandIn>(host.stores, host.debug);
  registry.registerExtension(
      settings.deviceUtility.identifier,
      [utility, identifier = settings.deviceUtility.identifier, &loop = host.loop] {
        return DeviceUtilityStandIn::open(utility, identifier, loop);
      });
  registry.registerExtension(settings.socialNetwork.identifier,
                             [host, social = settings.socialNetwork, script] {
                               return SocialNetworkStandIn::open(host, social, script);
                             });
  registry.registerExtension(settings.billing.identifier,
                             [host, billing = settings.billing, script] {
                               return BillingStandIn::open(host, billing, script);
                             });
  return script;
}

}  // namespace quintara::extensions
