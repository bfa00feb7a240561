#include "app/UserDataDirectory.h"

namespace quintara::app {

std::optional<std::filesystem::path> userDataDirectory(std::string_view app,
                                                       const char* xdgDataHome, const char* home) {
  // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
  if (xdgDataHome != nullptr && std::filesystem::path(xdgDataHome).is_absolute()) {
    return std::filesystem::path(xdgDataHome) / app;
  }
  if (home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / app;
  }
  return std::nullopt;
}

}  // namespace quintara::app
