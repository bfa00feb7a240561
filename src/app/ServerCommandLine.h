#pragma once
// The command line of `quintara-server`: the flags of the protocol's table over the settings
// file (--config) over the built-in defaults.

#include <optional>
#include <string>
#include <vector>

#include "server/core/ServerConfig.h"

namespace quintara::app {

struct ServerCommandLine {
  // The settings to run with; empty when the program should exit with `exitCode` (0 after
  // --help, 2 for a bad flag or value, 1 for an unusable settings file) after printing
  // `message` (to standard output after --help, else one line to standard error).
  std::optional<server::ServerConfig> config;
  int exitCode = 0;
  std::string message;

  static ServerCommandLine parse(int argc, const char* const* argv);
};

}  // namespace quintara::app
