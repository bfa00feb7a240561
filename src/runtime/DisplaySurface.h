#pragma once
// Where the compositor's frames go: a backend owns the frame buffer the compositor draws into
// and shows it on present(). Event thread only.

#include "runtime/FrameBuffer.h"

namespace quintara::runtime {

class DisplaySurface {
 public:
  virtual ~DisplaySurface() = default;
  virtual FrameBuffer& frameBuffer() = 0;
  // Shows the frame buffer as it is now; the caller draws into it first.
  virtual void present() = 0;
};

}  // namespace quintara::runtime
