#pragma once
// The user's data directory for an application: $XDG_DATA_HOME/<app> when XDG_DATA_HOME is an
// absolute path, else $HOME/.local/share/<app>; none without either.

#include <filesystem>
#include <optional>
#include <string_view>

namespace quintara::app {

std::optional<std::filesystem::path> userDataDirectory(std::string_view app,
                                                       const char* xdgDataHome, const char* home);

}  // namespace quintara::app
