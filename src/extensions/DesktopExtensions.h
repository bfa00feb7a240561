#pragma once
// Start-up wiring of the desktop stand-ins: registers the device utility, the social network and
// in-app billing under their settings' identifiers, so the game opens them as it would open the
// phone's native extensions, and hands back the script the automation port's `extensions` method
// changes:
//
//   auto script = extensions::registerDesktopExtensions(registry, host, settings);
//   port.registerMethod("extensions", [script](const json& params) {
//     try { return script->apply(params); }
//     catch (const extensions::ScriptError& e) { throw RpcError::badParams(e.what()); }
//   });
//
// The host's services must outlive the registry's contexts. Event thread only.

#include <memory>

#include "extensions/DesktopExtensionSettings.h"
#include "extensions/DesktopHost.h"
#include "extensions/ExtensionScript.h"
#include "runtime/NativeExtension.h"

namespace quintara::extensions {

std::shared_ptr<ExtensionScript> registerDesktopExtensions(
    runtime::ExtensionRegistry& registry, const DesktopHost& host,
    const DesktopExtensionSettings& settings);

}  // namespace quintara::extensions
