#pragma once
// The desktop window: a window of the screen size showing the frame buffer through one streaming
// texture of SDL's software renderer (no OpenGL driver is loaded), and SDL's input turned into the
// stage's (polled as a loop source at every frame). The stage's full-screen requests fill the
// desktop (Escape leaves), the frame scaled to fit with its aspect kept and pointers mapped back
// through the same letterbox. Closing the window (or another X client destroying it) quits the loop
// unless another quit handler is set. Opens http and https addresses of the stage in the desktop's
// browser. Event thread only; present() costs one texture upload of the frame and a copy to the
// window, presentChanged() an upload of the changed rectangles only and, with the software
// renderer showing the frame unscaled, a copy of only those to the window (a window that is only
// uncovered or resized is redrawn whole from the texture, without a new frame). On X11 a loop at
// rest sleeps on the X connection for the window's events.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "backend/sdl/Letterbox.h"
#include "backend/sdl/SdlInput.h"
#include "backend/sdl/X11EventWait.h"
#include "backend/sdl/X11WindowWatch.h"
#include "runtime/DisplaySurface.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Loop.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace quintara::runtime {
class Stage;
}

namespace quintara::backend {

struct SdlWindowOptions {
  std::string title = "Quintara";
  int width = 1280;  // the --screen size: window and frame buffer alike
  int height = 720;
};

class SdlWindow final : public runtime::DisplaySurface {
 public:
  // Null with the reason in `error` when SDL cannot make the window. The stage (and its loop)
  // must outlive the window.
  static std::unique_ptr<SdlWindow> open(runtime::Stage& stage, const SdlWindowOptions& options,
                                         std::string* error = nullptr);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  runtime::FrameBuffer& frameBuffer() override { return frame_; }
  void present() override;
  // Uploads only the changed rectangles of the frame into the texture.
  void presentChanged(std::span<const runtime::PixelBox> changed) override;

  // Takes every pending SDL event; the loop calls it at every frame.
  void pumpEvents();
  void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

  // Draws the texture again and reads back what the window shows, into `out` (resized to the
  // frame). For checks of the upload path; costs a full read of the frame.
  bool readBack(runtime::FrameBuffer& out, std::string* error = nullptr) const;
  // Reads what the window holds now, without drawing anything into it first.
  bool readShown(runtime::FrameBuffer& out, std::string* error = nullptr) const;
  // The SDL renderer's name ("software", "opengl", ...).
  std::string rendererName() const;
  // Where the frame shows in the window now.
  const Letterbox& letterbox() const { return letterbox_; }

 private:
  SdlWindow(runtime::Stage& stage, const SdlWindowOptions& options);
  bool create(std::string& error);
  bool createRenderer(std::string& error);
  void updateSizes();
  void setFullScreen(bool on);
  void requestClose();
  // Draws the texture into the window through the letterbox (not yet presented).
  void draw() const;
  // Whether the window shows the texture unscaled through the software renderer, so that
  // rectangles of it can be copied to the window alone.
  bool copiesRectangles() const;
  bool prepareWake(std::vector<pollfd>& fds, runtime::Micros& pollBy) const;

  runtime::Stage& stage_;
  runtime::Loop& loop_;
  SdlWindowOptions options_;
  runtime::FrameBuffer frame_;
  Letterbox letterbox_;
  SdlInput input_;
  std::function<void()> quitHandler_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<X11WindowWatch> watch_;
  std::unique_ptr<X11EventWait> events_;
  bool softwareRenderer_ = false;
  std::vector<SDL_Rect> copied_;  // reused by every partial present
  bool lostClosed_ = false;       // the close for a window destroyed from outside was requested
  runtime::TaskId source_;
};

}  // namespace quintara::backend
