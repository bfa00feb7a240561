#include "backend/sdl/SdlInput.h"

#include <SDL.h>

#include "runtime/Stage.h"

namespace quintara::backend {

SdlInput::SdlInput(runtime::Stage& stage) : stage_(stage) {
  setSizes(stage.stageWidth(), stage.stageHeight(), stage.stageWidth(), stage.stageHeight());
}

void SdlInput::setSizes(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
  frameWidth_ = frameWidth;
  frameHeight_ = frameHeight;
  scaleX_ = windowWidth > 0 ? static_cast<double>(frameWidth) / windowWidth : 1.0;
  scaleY_ = windowHeight > 0 ? static_cast<double>(frameHeight) / windowHeight : 1.0;
}

std::optional<std::string> SdlInput::keyName(std::int32_t sdlKeycode) {
  switch (sdlKeycode) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return "Enter";
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "Back";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_TAB:
      return "Tab";
    default:
      return std::nullopt;
  }
}

bool SdlInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events; SDL's mouse copies of them would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
        return false;
      }
      const runtime::Point p{event.button.x * scaleX_, event.button.y * scaleY_};
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        stage_.pointerDown(p);
      } else {
        stage_.pointerUp(p);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) {
        return false;
      }
      stage_.pointerMove({event.motion.x * scaleX_, event.motion.y * scaleY_});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const std::int64_t finger = event.tfinger.fingerId;
      const runtime::Point p{event.tfinger.x * frameWidth_, event.tfinger.y * frameHeight_};
      if (event.type == SDL_FINGERDOWN) {
        if (finger_) {
          return false;  // a second finger: the game knows one pointer
        }
        finger_ = finger;
        stage_.pointerDown(p);
        return true;
      }
      if (finger_ != finger) {
        return false;
      }
      if (event.type == SDL_FINGERMOTION) {
        stage_.pointerMove(p);
      } else {
        finger_.reset();
        stage_.pointerUp(p);
      }
      return true;
    }
    case SDL_KEYDOWN: {
      const auto name = keyName(event.key.keysym.sym);
      if (!name || (event.key.repeat != 0 && *name != "Backspace")) {
        return false;
      }
      stage_.key(*name);
      return true;
    }
    case SDL_TEXTINPUT:
      stage_.textInput(event.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace quintara::backend
