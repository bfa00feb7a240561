#include "backend/sdl/SdlWindow.h"

#include <SDL.h>

#include "runtime/Stage.h"

namespace quintara::backend {
namespace {

bool isWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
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
  // No vsync: the loop paces the frames itself.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  // SDL's ARGB8888 is a native-endian 0xAARRGGBB word, the frame buffer's own layout, so the
  // upload is a plain copy.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               options_.width, options_.height);
  if (!texture_) {
    error = std::string("cannot create the frame texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_StartTextInput();
  updateSizes();
  stage_.setUrlOpener([](const std::string& url) {
    if (isWebAddress(url)) {
      SDL_OpenURL(url.c_str());
    }
  });
  source_ = loop_.addSource([this] { pumpEvents(); });
  return true;
}

SdlWindow::~SdlWindow() {
  if (source_) {
    loop_.removeSource(source_);
    stage_.setUrlOpener(nullptr);
  }
  if (texture_) {
    SDL_DestroyTexture(texture_);
  }
  if (renderer_) {
    SDL_DestroyRenderer(renderer_);
  }
  if (window_) {
    SDL_DestroyWindow(window_);
  }
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

void SdlWindow::updateSizes() {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  input_.setSizes(w, h, frame_.width(), frame_.height());
}

void SdlWindow::present() {
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), frame_.stride());
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      if (quitHandler_) {
        quitHandler_();
      } else {
        loop_.quit();
      }
    } else if (event.type == SDL_WINDOWEVENT &&
               event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      updateSizes();
      stage_.markDirty();
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      stage_.markDirty();
    } else {
      input_.handle(event);
    }
  }
}

bool SdlWindow::readBack(runtime::FrameBuffer& out, std::string* error) const {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    if (error) {
      *error = SDL_GetError();
    }
    return false;
  }
  out.resize(w, h);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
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
