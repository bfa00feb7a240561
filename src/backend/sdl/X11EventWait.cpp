/*
 * Takes the X connection out of SDL's window so that a loop can sleep on its descriptor, after
 * asking eventsWaiting() whether something is already there. Where SDL has no X11 support start()
 * returns null, so callers need only a null check.
 */
#include "backend/sdl/X11EventWait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace quintara::backend {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11EventWait::State {
  Display* display = nullptr;
};

std::unique_ptr<X11EventWait> X11EventWait::start(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads this version to know the struct's layout, so it must be filled in
  // first.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->display = info.info.x11.display;
  // The descriptor belongs to the display's connection, which SDL opened; it is not closed here.
  const int descriptor = ConnectionNumber(state->display);
  return std::unique_ptr<X11EventWait>(new X11EventWait(std::move(state), descriptor));
}

bool X11EventWait::eventsWaiting() const {
  // XPending flushes the output buffer and reads what already arrived, without blocking.
  return XPending(state_->display) > 0;
}

#else

struct X11EventWait::State {};

std::unique_ptr<X11EventWait> X11EventWait::start(SDL_Window*) {
  return nullptr;
}

bool X11EventWait::eventsWaiting() const {
  return false;
}

#endif

X11EventWait::X11EventWait(std::unique_ptr<State> state, int descriptor)
    : state_(std::move(state)), descriptor_(descriptor) {}

X11EventWait::~X11EventWait() = default;

}  // namespace quintara::backend
