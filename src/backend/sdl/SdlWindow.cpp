#include "backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "runtime/Stage.h"

namespace quintara::backend {
namespace {

bool isWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The texture format: the frame is opaque, so the renderer's alpha-less 32-bit format takes the
// same words and spares a software blit the alpha.
Uint32 textureFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) {
        return SDL_PIXELFORMAT_RGB888;
      }
    }
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(runtime::Stage& stage, const SdlWindowOptions& options,
                                           std::string* error) {
  std::string why;
  if (options.width <= 0 || options.height <= 0) {
    why = "bad window size " + std::to_string(options.width) + "x" + std::to_string(options.height);
  } else {
    std::unique_ptr<SdlWindow> window(new SdlWindow(stage, options));
    if (window->create(why)) {
      return window;
    }
  }
  if (error) {
    *error = why;
  }
  return nullptr;
}

SdlWindow::SdlWindow(runtime::Stage& stage, const SdlWindowOptions& options)
    : stage_(stage),
      loop_(stage.loop()),
      options_(options),
      frame_(options.width, options.height),
      input_(stage) {
  frame_.clear();
}

bool SdlWindow::create(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video does not start: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height, SDL_WINDOW_SHOWN);
  if (!window_) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  if (!createRenderer(error)) {
    return false;
  }
  // After the renderer: an OpenGL one (when asked for by name) makes SDL create the window anew.
  watch_ = X11WindowWatch::start(window_);
  events_ = X11EventWait::start(window_);
  softwareRenderer_ = rendererName() == "software";
  // The frame buffer's 0xAARRGGBB words go up as they are: the upload is a plain copy.
  texture_ = SDL_CreateTexture(renderer_, textureFormat(renderer_), SDL_TEXTUREACCESS_STREAMING,
                               options_.width, options_.height);
  if (!texture_) {
    error = std::string("cannot create the frame texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  // Smooth when a full-screen window scales the frame; a copy at the frame's size is exact.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_StartTextInput();
  updateSizes();
  stage_.setUrlOpener([](const std::string& url) {
    if (isWebAddress(url)) {
      SDL_OpenURL(url.c_str());
    }
  });
  stage_.setFullScreenHandler([this](bool on) { setFullScreen(on); });
  runtime::Loop::Wake wake;
  wake.prepare = [this](std::vector<pollfd>& fds, runtime::Micros& pollBy) {
    return prepareWake(fds, pollBy);
  };
  source_ = loop_.addSource([this] { pumpEvents(); }, {}, std::move(wake));
  return true;
}

bool SdlWindow::createRenderer(std::string& error) {
  // SDL's software renderer on the window's own surface (X11 shared memory): no OpenGL driver is
  // loaded (Mesa's software stack alone is some 50 MiB resident and 12 ms of CPU per present),
  // and a copy of the frame is all a present needs. Without the hint SDL would back the window
  // surface with an OpenGL texture. A renderer named in SDL_RENDER_DRIVER is still honoured.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  // No vsync: the loop paces the frames itself.
  renderer_ = SDL_CreateRenderer(window_, -1, named ? 0 : SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  return true;
}

SdlWindow::~SdlWindow() {
  if (source_) {
    loop_.removeSource(source_);
    stage_.setUrlOpener(nullptr);
    stage_.setFullScreenHandler(nullptr);
  }
  if (texture_) {
    SDL_DestroyTexture(texture_);
  }
  if (renderer_) {
    SDL_DestroyRenderer(renderer_);
  }
  if (watch_ && watch_->windowLost()) {
    // SDL would wait forever for the destroyed window to unmap, in SDL_DestroyWindow and again
    // when its video quits; the process is ending, so the window's remains go with it.
    return;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
  }
  watch_.reset();  // before SDL closes the display
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

void SdlWindow::updateSizes() {
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  int outputWidth = windowWidth;
  int outputHeight = windowHeight;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  letterbox_ = Letterbox(frame_.width(), frame_.height(), windowWidth, windowHeight, outputWidth,
                         outputHeight);
  input_.setLetterbox(letterbox_);
}

void SdlWindow::setFullScreen(bool on) {
  if (((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) == on) {
    return;
  }
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!on) {
    // Back to the screen size, also where the video driver does not restore it by itself.
    SDL_SetWindowSize(window_, options_.width, options_.height);
  }
  // The size-changed event follows; until then the last size holds.
}

void SdlWindow::draw() const {
  const PixelRect& d = letterbox_.destination();
  if (letterbox_.hasBars()) {
    SDL_RenderClear(renderer_);
  }
  const SDL_Rect destination{d.x, d.y, d.width, d.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
}

bool SdlWindow::prepareWake(std::vector<pollfd>& fds, runtime::Micros& pollBy) const {
  if (!events_) {
    return false;
  }
  fds.push_back({events_->descriptor(), POLLIN, 0});
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE || events_->eventsWaiting()) {
    pollBy = std::min(pollBy, loop_.now());
  }
  return true;
}

bool SdlWindow::copiesRectangles() const {
  const PixelRect& d = letterbox_.destination();
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  return softwareRenderer_ && !letterbox_.hasBars() && d.x == 0 && d.y == 0 &&
         d.width == frame_.width() && d.height == frame_.height() &&
         outputWidth == frame_.width() && outputHeight == frame_.height();
}

void SdlWindow::present() {
  const runtime::PixelBox whole{0, 0, frame_.width(), frame_.height()};
  presentChanged(std::span<const runtime::PixelBox>(&whole, 1));
}

void SdlWindow::presentChanged(std::span<const runtime::PixelBox> changed) {
  if (watch_ && watch_->windowLost()) {
    return;
  }
  // Only the changed rectangles go up into the texture.
  const runtime::PixelBox frame{0, 0, frame_.width(), frame_.height()};
  copied_.clear();
  for (const runtime::PixelBox& piece : changed) {
    const runtime::PixelBox box = piece.intersected(frame);
    if (box.empty()) {
      continue;
    }
    const SDL_Rect rect{box.x0, box.y0, box.width(), box.height()};
    const std::uint32_t* first =
        frame_.data() + static_cast<std::ptrdiff_t>(box.y0) * frame_.width() + box.x0;
    SDL_UpdateTexture(texture_, &rect, first, frame_.stride());
    copied_.push_back(rect);
  }
  if (!copiesRectangles()) {
    draw();
    SDL_RenderPresent(renderer_);
    return;
  }
  // The software renderer draws into the window's own surface: the same rectangles go from the
  // texture into it and from it to the screen; the rest of the window already shows the frame.
  if (copied_.empty()) {
    return;
  }
  for (const SDL_Rect& rect : copied_) {
    SDL_RenderCopy(renderer_, texture_, &rect, &rect);
  }
  SDL_RenderFlush(renderer_);
  SDL_UpdateWindowSurfaceRects(window_, copied_.data(), static_cast<int>(copied_.size()));
}

void SdlWindow::pumpEvents() {
  SDL_Event event;
  bool redraw = false;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      requestClose();
    } else if (event.type == SDL_SYSWMEVENT) {
      if (watch_) {
        watch_->notice(event);
      }
    } else if (event.type == SDL_WINDOWEVENT &&
               event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      updateSizes();
      redraw = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      redraw = true;
    } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE &&
               (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
      // As in a browser's full screen, Escape belongs to the window while it fills the screen.
      stage_.requestFullScreen(false);
    } else {
      input_.handle(event);
    }
  }
  if (watch_ && watch_->windowLost()) {
    if (!lostClosed_) {
      lostClosed_ = true;
      requestClose();
    }
    return;
  }
  if (redraw) {
    // The texture holds the last frame: show it again rather than compositing a new one.
    draw();
    SDL_RenderPresent(renderer_);
  }
}

void SdlWindow::requestClose() {
  if (quitHandler_) {
    quitHandler_();
  } else {
    loop_.quit();
  }
}

bool SdlWindow::readBack(runtime::FrameBuffer& out, std::string* error) const {
  SDL_RenderClear(renderer_);
  draw();
  return readShown(out, error);
}

bool SdlWindow::readShown(runtime::FrameBuffer& out, std::string* error) const {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    if (error) {
      *error = SDL_GetError();
    }
    return false;
  }
  out.resize(w, h);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                           out.stride()) != 0) {
    if (error) {
      *error = SDL_GetError();
    }
    return false;
  }
  return true;
}

std::string SdlWindow::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) {
    return {};
  }
  return info.name;
}

}  // namespace quintara::backend
