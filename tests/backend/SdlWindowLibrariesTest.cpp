// The desktop window on a real X server (Xvfb, when installed) maps no OpenGL driver into the
// process: Mesa's software stack alone would be some 50 MiB resident.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/SdlWindow.h"
#include "runtime/Clock.h"
#include "runtime/Loop.h"
#include "runtime/Stage.h"

namespace quintara::backend {
namespace {

// An Xvfb of its own, on the display number the server picks; stopped with the object.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pipe[0]);
      const std::string fd = std::to_string(pipe[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    ::close(pipe[0]);
    if (!number.empty()) {
      display_ = ":" + number;
    }
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Empty when Xvfb is not installed or did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

std::vector<std::string> mappedOpenGlLibraries() {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    for (const char* name : {"libGL", "libEGL", "libLLVM", "swrast", "_dri.so", "libgallium"}) {
      if (line.find(name) != std::string::npos) {
        found.push_back(line.substr(line.rfind(' ') + 1));
      }
    }
  }
  return found;
}

TEST(SdlWindowLibraries, AWindowOnAnXServerLoadsNoOpenGl) {
  const VirtualDisplay x;
  if (x.display().empty()) {
    GTEST_SKIP() << "no Xvfb to open a real window on";
  }
  ::setenv("DISPLAY", x.display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("SDL_RENDER_DRIVER");
  runtime::VirtualClock clock;
  runtime::Loop loop(clock);
  runtime::Stage stage(loop, runtime::ScreenInfo{320, 240, "x86"});
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::open(stage, {"libraries test", 320, 240}, &error);
  ASSERT_TRUE(window) << error;
  window->frameBuffer().clear(0xFF336699u);
  window->present();
  window->pumpEvents();
  EXPECT_EQ(window->rendererName(), "software");
  EXPECT_EQ(mappedOpenGlLibraries(), std::vector<std::string>{});

  runtime::FrameBuffer shown(1, 1);
  ASSERT_TRUE(window->readBack(shown, &error)) << error;
  EXPECT_EQ(shown.pixel(160, 120) & 0xFFFFFF, 0x336699u);
}

}  // namespace
}  // namespace quintara::backend
