#pragma once
// The automation methods that need the game: `hub` (a snapshot of the shared state) and
// `extensions` (what the desktop stand-ins of the native extensions do next).

#include <memory>

#include <nlohmann/json.hpp>

namespace quintara::automation {
class AutomationServer;
}
namespace quintara::extensions {
class ExtensionScript;
}
namespace quintara::game {
class MainData;
}

namespace quintara::app {

// Every field of `hub`; a value the hub does not hold yet is null.
nlohmann::json hubSnapshot(game::MainData& hub);

// The script must outlive the server's use of the methods.
void installGameMethods(automation::AutomationServer& server,
                        std::shared_ptr<extensions::ExtensionScript> script);

}  // namespace quintara::app
