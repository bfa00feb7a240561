#pragma once
// Turns SDL's input events into the stage's: the left mouse button and the first finger of a
// touch as pointer events in stage pixels (through the letterbox the window shows the frame in),
// Return as "Enter", Escape and the device's back key as "Back", Backspace (repeating while
// held), Tab, and typed text. Event thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "backend/sdl/Letterbox.h"
#include "runtime/Geometry.h"

union SDL_Event;

namespace quintara::runtime {
class Stage;
}

namespace quintara::backend {

class SdlInput {
 public:
  // The stage must outlive the input.
  explicit SdlInput(runtime::Stage& stage);

  // Where the window shows the frame; pointers are mapped through it (until then the window is
  // taken to be the frame's size).
  void setLetterbox(const Letterbox& letterbox) { letterbox_ = letterbox; }

  // Returns whether the event was input that went to the stage.
  bool handle(const SDL_Event& event);

  // The stage's name of a key, or none for keys that arrive as text (or not at all).
  static std::optional<std::string> keyName(std::int32_t sdlKeycode);

 private:
  runtime::Point toStage(double windowX, double windowY) const;

  Letterbox letterbox_;
  runtime::Stage& stage_;
  std::optional<std::int64_t> finger_;  // the touch that acts as the pointer
};

}  // namespace quintara::backend
