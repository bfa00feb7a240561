/*
 * Sorts SDL events into pointer, key and text calls on the stage. handle() is the entry, and its
 * false return means the event was ignored. Mouse and finger positions both become window pixels
 * first and then pass through toStage(), so they share the current letterbox. finger_ carries the
 * touch state between events: the first finger down sets it, and that finger's lift clears it.
 */
#include "backend/sdl/SdlInput.h"

#include <SDL.h>

#include "runtime/Stage.h"

namespace quintara::backend {

SdlInput::SdlInput(runtime::Stage& stage)
    : letterbox_(stage.stageWidth(), stage.stageHeight(), stage.stageWidth(), stage.stageHeight(),
                 stage.stageWidth(), stage.stageHeight()),
      stage_(stage) {}

runtime::Point SdlInput::toStage(double windowX, double windowY) const {
  return {letterbox_.frameX(windowX), letterbox_.frameY(windowY)};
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
      const runtime::Point p = toStage(event.button.x, event.button.y);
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
      stage_.pointerMove(toStage(event.motion.x, event.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A finger at x 0.5 in a window 1280 wide becomes window x 640, which the letterbox then
      // maps like a mouse position.
      const std::int64_t finger = event.tfinger.fingerId;
      // Finger positions run from 0 to 1 across the window.
      const runtime::Point p = toStage(event.tfinger.x * letterbox_.windowWidth(),
                                       event.tfinger.y * letterbox_.windowHeight());
      if (event.type == SDL_FINGERDOWN) {
        if (finger_) {
          return false;  // a second finger: the game knows one pointer
        }
        finger_ = finger;
        stage_.pointerDown(p);
        return true;
      }
      // An empty finger_ compares unequal to every id, so moves and lifts with no tracked finger
      // end here, as do those of a second finger.
      if (finger_ != finger) {
        return false;
      }
      if (event.type == SDL_FINGERMOTION) {
        stage_.pointerMove(p);
      } else {
        // Frees the pointer for the next finger down, even if another finger is still on the
        // screen.
        finger_.reset();
        stage_.pointerUp(p);
      }
      return true;
    }
    case SDL_KEYDOWN: {
      const auto name = keyName(event.key.keysym.sym);
      // A held Enter, Back or Tab reaches the stage once, since its repeats are dropped here.
      if (!name || (event.key.repeat != 0 && *name != "Backspace")) {
        return false;
      }
      stage_.key(*name);
      return true;
    }
    // Letters come this way only: keyName() has no name for them, so their key-down events are not
    // passed on as well.
    case SDL_TEXTINPUT:
      stage_.textInput(event.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace quintara::backend
