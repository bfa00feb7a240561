/*
 * Computes once, in the constructor, where the frame lies in the drawable and the factors that
 * lead from window units through output pixels back to frame pixels. A changed window or drawable
 * size needs a new object.
 */
#include "backend/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace quintara::backend {

Letterbox::Letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight,
                     int outputWidth, int outputHeight)
    : windowWidth_(std::max(windowWidth, 0)),
      windowHeight_(std::max(windowHeight, 0)),
      outputWidth_(std::max(outputWidth, 0)),
      outputHeight_(std::max(outputHeight, 0)) {
  // With nothing to scale, the frame takes the whole drawable and the factors stay 1, which also
  // avoids dividing by zero below.
  if (frameWidth <= 0 || frameHeight <= 0 || outputWidth_ == 0 || outputHeight_ == 0) {
    destination_ = {0, 0, outputWidth_, outputHeight_};
    return;
  }
  if (windowWidth_ > 0 && windowHeight_ > 0) {
    windowToOutputX_ = static_cast<double>(outputWidth_) / windowWidth_;
    windowToOutputY_ = static_cast<double>(outputHeight_) / windowHeight_;
  }
  // The side that limits the scale is covered exactly; the other is rounded to whole pixels.
  const double scale = std::min(static_cast<double>(outputWidth_) / frameWidth,
                                static_cast<double>(outputHeight_) / frameHeight);
  const int width = std::clamp(static_cast<int>(std::lround(frameWidth * scale)), 1, outputWidth_);
  const int height =
      std::clamp(static_cast<int>(std::lround(frameHeight * scale)), 1, outputHeight_);
  destination_ = {(outputWidth_ - width) / 2, (outputHeight_ - height) / 2, width, height};
  // Taken from the rounded size so that the frame's edges map exactly. An 800x600 frame in a
  // 2000x1200 output has scale 2, width 1600 and x 200; output x 1000 gives (1000 - 200) * 0.5 =
  // 400.
  outputToFrameX_ = static_cast<double>(frameWidth) / width;
  outputToFrameY_ = static_cast<double>(frameHeight) / height;
}

bool Letterbox::hasBars() const {
  return destination_.width < outputWidth_ || destination_.height < outputHeight_;
}

}  // namespace quintara::backend
