#pragma once
// How SDL may be used on this machine: whether a real display is there (else the app runs
// headless), and the dummy video driver for runs without one.

#include <string>

namespace quintara::backend {

class SdlEnvironment {
 public:
  // True when a display server is named (DISPLAY or WAYLAND_DISPLAY) and SDL's video starts
  // on a real driver; otherwise false with the reason in `reason`.
  static bool displayAvailable(std::string* reason = nullptr);
  // Makes SDL's video use its dummy driver from now on (SDL_VIDEODRIVER=dummy); without it SDL
  // may pick an offscreen EGL driver whose present is costly. Call before SDL's video starts.
  static void useDummyVideo();
};

}  // namespace quintara::backend
