/*
 * Decides from the environment variables and then a trial start of SDL's video whether a window
 * would be seen, and can force the dummy driver through the environment.
 */
#include "backend/sdl/SdlEnvironment.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace quintara::backend {

bool SdlEnvironment::displayAvailable(std::string* reason) {
  const auto fail = [reason](std::string why) {
    if (reason) {
      *reason = std::move(why);
    }
    return false;
  };
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset, and with neither named SDL is not started
  // at all.
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("SDL video does not start: ") + SDL_GetError());
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool real = driver && std::strcmp(driver, "dummy") != 0 &&
                    std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "evdev") != 0;
  // Copied before the quit below, after which SDL may have no current driver to name.
  const std::string name = driver ? driver : "none";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!real) {
    return fail("SDL video driver '" + name + "' shows nothing");
  }
  return true;
}

void SdlEnvironment::useDummyVideo() {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace quintara::backend
