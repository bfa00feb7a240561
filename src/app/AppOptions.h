#pragma once
// Everything the command line of `quintara` decides, checked and with defaults applied.

#include <filesystem>
#include <optional>

#include "app/ClientSettings.h"
#include "app/ServerAddress.h"
#include "runtime/RuntimeOptions.h"

namespace quintara::app {

struct AppOptions {
  // Screen, frame rate, clock, data directory, HTTP base (--http, else the settings) and seed.
  runtime::RuntimeOptions runtime;
  bool headless = false;
  // 0: any free port (the bound port is announced on standard output).
  std::optional<int> automationPort;
  // The settings file's content; empty settings without --config.
  ClientSettings settings;
  // --server, else the settings' server; none: the embedded configuration decides.
  std::optional<ServerAddress> server;
  std::optional<int> autoplaySpins;
};

}  // namespace quintara::app
