#pragma once
// Where the compositor's frames go: a backend owns the frame buffer the compositor draws into
// and shows it on present(). Event thread only.

#include <span>

#include "runtime/FrameBuffer.h"
#include "runtime/Geometry.h"

namespace quintara::runtime {

class DisplaySurface {
 public:
  virtual ~DisplaySurface() = default;
  virtual FrameBuffer& frameBuffer() = 0;
  // Shows the frame buffer as it is now; the caller draws into it first.
  virtual void present() = 0;
  // Shows the frame buffer where it changed: outside `changed` (device pixels within the frame)
  // it equals the frame last shown. A backend that can show part of a frame overrides it.
  virtual void presentChanged(std::span<const PixelBox> changed) {
    (void)changed;
    present();
  }
};

}  // namespace quintara::runtime
