#pragma once
// Turns SDL's input events into the stage's: the left mouse button and the first finger of a
// touch as pointer events in stage pixels, Return as "Enter", Escape and the device's back key
// as "Back", Backspace (repeating while held), Tab, and typed text. Event thread only.

#include <cstdint>
#include <optional>
#include <string>

union SDL_Event;

namespace quintara::runtime {
class Stage;
}

namespace quintara::backend {

class SdlInput {
 public:
  // The stage must outlive the input.
  explicit SdlInput(runtime::Stage& stage);

  // The window's size in SDL's coordinates and the frame's in pixels; pointers are scaled from
  // the one to the other.
  void setSizes(int windowWidth, int windowHeight, int frameWidth, int frameHeight);

  // Returns whether the event was input that went to the stage.
  bool handle(const SDL_Event& event);

  // The stage's name of a key, or none for keys that arrive as text (or not at all).
  static std::optional<std::string> keyName(std::int32_t sdlKeycode);

 private:
  double scaleX_ = 1;
  double scaleY_ = 1;
  double frameWidth_ = 0;
  double frameHeight_ = 0;
  runtime::Stage& stage_;
  std::optional<std::int64_t> finger_;  // the touch that acts as the pointer
};

}  // namespace quintara::backend
