#pragma once
// The client process once its command line is read: makes the runtime with a window or headless
// (headless, with a one-line notice, when there is no display), shows the scene, serves the
// automation port when asked, and runs until `quit`, a closed window or SIGINT/SIGTERM.

#include "app/AppOptions.h"

namespace quintara::app {

class ClientApp {
 public:
  explicit ClientApp(AppOptions options) : options_(std::move(options)) {}
  // The process's exit status: 0 after quit or a closed window, 1 when it cannot start.
  int run();

 private:
  AppOptions options_;
};

}  // namespace quintara::app
