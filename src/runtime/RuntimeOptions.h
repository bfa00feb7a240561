#pragma once
// What the runtime is made from: the device's screen, the display's frame rate, the kind of clock,
// where local stores live, the HTTP services' base and the seed of random draws.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quintara::runtime {

struct RuntimeOptions {
  // The device's screen resolution as reported, in either order; the display is landscape.
  int screenWidth = 1280;
  int screenHeight = 720;
  double frameRate = 60;
  // The clock moves only through Loop::advance when set.
  bool virtualTime = false;
  // The local stores and the picture cache; must exist.
  std::filesystem::path dataDir;
  // Base address of the HTTP services without a trailing slash ("http://127.0.0.1:8080"); empty
  // when there is none.
  std::string httpBase;
  // Seed of random(); none: taken from the clock.
  std::optional<std::uint64_t> seed;
  // Whether the debug output's trace lines reach standard error (warnings always do).
  bool debugTraces = false;
  // The processor architecture name the stage reports (ScreenInfo::cpuArchitecture).
  std::string cpuArchitecture = "x86";
};

}  // namespace quintara::runtime
