#pragma once
// Where the frame shows in a window: scaled to fit the window's drawable area with its aspect
// kept, centred, with bars on the two sides that are left over. Maps window points back to frame
// pixels, so input lands where the player sees it at any window size. Plain values, no SDL.

namespace quintara::backend {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

class Letterbox {
 public:
  Letterbox() = default;
  // `window` is in the window system's units (what mouse events report), `output` in the
  // drawable's pixels (larger on a high-density display).
  Letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight, int outputWidth,
            int outputHeight);

  // The frame's place in the drawable, in output pixels.
  const PixelRect& destination() const { return destination_; }
  // Whether the frame leaves part of the drawable uncovered (then the bars need clearing).
  bool hasBars() const;
  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }
  // A point in window units to frame pixels; points on the bars map outside the frame.
  double frameX(double windowX) const {
    return (windowX * windowToOutputX_ - destination_.x) * outputToFrameX_;
  }
  double frameY(double windowY) const {
    return (windowY * windowToOutputY_ - destination_.y) * outputToFrameY_;
  }

 private:
  PixelRect destination_;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  double windowToOutputX_ = 1;
  double windowToOutputY_ = 1;
  double outputToFrameX_ = 1;
  double outputToFrameY_ = 1;
};

}  // namespace quintara::backend
