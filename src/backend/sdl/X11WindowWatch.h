#pragma once
// Notices when another X client destroys the window (xdotool windowclose, a session tool), so the
// client can end as after a close instead of being ended: Xlib's default error handler exits
// with status 1 at SDL's next request on a destroyed window. While a watch is active, errors
// about its window are recorded and swallowed; every other error goes to the handler that was
// there before. Xlib's error handler is process-wide, so one watch exists at a time. Event
// thread only; notice() costs a comparison per SDL event.

#include <memory>

struct SDL_Window;
union SDL_Event;

namespace quintara::backend {

class X11WindowWatch {
 public:
  // Null when the window is not shown through X11 or another watch is active. Makes SDL pass
  // the window system's events on (SDL_SYSWMEVENT) for notice().
  static std::unique_ptr<X11WindowWatch> start(SDL_Window* window);
  // Waits for the server's answers to every request sent, so that late errors about the window
  // still come here, then gives the error handler back.
  ~X11WindowWatch();
  X11WindowWatch(const X11WindowWatch&) = delete;
  X11WindowWatch& operator=(const X11WindowWatch&) = delete;

  // Looks at an event SDL passed on; true when it tells that the window was destroyed.
  bool notice(const SDL_Event& event);
  // The window is gone: by its destruction notice or by a request that found no window.
  bool windowLost() const;

  struct State;  // the watched display and window (in the source)

 private:
  explicit X11WindowWatch(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace quintara::backend
