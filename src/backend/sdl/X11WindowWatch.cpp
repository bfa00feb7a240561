/*
 * Notices that the X window behind an SDL window was destroyed, by two routes that set the same
 * lost flag: the X error handler, when a request names the dead window, and notice(), when it is
 * given the DestroyNotify event. start() installs the handler and turns on SDL's system events,
 * and the destructor puts both back. Only one watch can be active, and its lost flag is never
 * cleared.
 */
#include "backend/sdl/X11WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace quintara::backend {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11WindowWatch::State {
  Display* display = nullptr;
  Window window = 0;
  XErrorHandler previous = nullptr;
  Uint8 wmEvents = SDL_DISABLE;  // SDL's state of SDL_SYSWMEVENT before the watch
  bool lost = false;
};

namespace {

// Xlib's error handler takes no context, so the one active watch is found here.
X11WindowWatch::State* watched = nullptr;

int onXError(Display* display, XErrorEvent* error) {
  X11WindowWatch::State* const w = watched;
  // Before the loss only BadWindow and BadDrawable on the watched window count as its end;
  // afterwards an error of any code naming it is swallowed. Other errors go to the previous
  // handler, and Xlib's default one ends the process.
  if (w && display == w->display && error->resourceid == w->window &&
      (w->lost || error->error_code == BadWindow || error->error_code == BadDrawable)) {
    w->lost = true;
    return 0;
  }
  return w && w->previous ? w->previous(display, error) : 0;
}

}  // namespace

std::unique_ptr<X11WindowWatch> X11WindowWatch::start(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (watched || !window || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->display = info.info.x11.display;
  state->window = info.info.x11.window;
  state->previous = XSetErrorHandler(onXError);
  state->wmEvents = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // The global does not own the state; the destructor clears it before state_ is freed.
  watched = state.get();
  return std::unique_ptr<X11WindowWatch>(new X11WindowWatch(std::move(state)));
}

X11WindowWatch::~X11WindowWatch() {
  // Waits until the server has handled the requests sent so far, so late errors about the window
  // still reach onXError and not the handler restored next.
  XSync(state_->display, False);
  XSetErrorHandler(state_->previous);
  SDL_EventState(SDL_SYSWMEVENT, state_->wmEvents);
  watched = nullptr;
}

bool X11WindowWatch::notice(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == state_->window) {
    state_->lost = true;
    return true;
  }
  return false;
}

bool X11WindowWatch::windowLost() const {
  return state_->lost;
}

#else

struct X11WindowWatch::State {};

std::unique_ptr<X11WindowWatch> X11WindowWatch::start(SDL_Window*) {
  return nullptr;
}
X11WindowWatch::~X11WindowWatch() = default;
bool X11WindowWatch::notice(const SDL_Event&) {
  return false;
}
bool X11WindowWatch::windowLost() const {
  return false;
}

#endif

X11WindowWatch::X11WindowWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

}  // namespace quintara::backend
