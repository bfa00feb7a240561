#pragma once
// What a sleeping loop waits on for the window's events when SDL shows it through X11: the X
// connection's descriptor, readable when the server sent something, and Xlib's own queue, which
// may already hold events read while SDL waited for a reply (a present), so the descriptor stays
// quiet about them. Event thread only.

#include <memory>

struct SDL_Window;

namespace quintara::backend {

class X11EventWait {
 public:
  // Null when the window is not shown through X11.
  static std::unique_ptr<X11EventWait> start(SDL_Window* window);
  ~X11EventWait();
  X11EventWait(const X11EventWait&) = delete;
  X11EventWait& operator=(const X11EventWait&) = delete;

  int descriptor() const { return descriptor_; }
  // Sends what is buffered for the server and tells whether events are waiting to be read
  // (in Xlib's queue or on the connection). Does not block.
  bool eventsWaiting() const;

  struct State;  // the display (in the source)

 private:
  X11EventWait(std::unique_ptr<State> state, int descriptor);
  std::unique_ptr<State> state_;
  int descriptor_;
};

}  // namespace quintara::backend
