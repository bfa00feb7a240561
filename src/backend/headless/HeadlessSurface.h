#pragma once
// The offscreen display of a headless run: a frame buffer of the screen size that present()
// only counts, and PNG screenshots of it.

#include <cstdint>
#include <string>

#include "runtime/DisplaySurface.h"
#include "runtime/FrameBuffer.h"

namespace quintara::backend {

class HeadlessSurface final : public runtime::DisplaySurface {
 public:
  HeadlessSurface(int width, int height);

  runtime::FrameBuffer& frameBuffer() override { return frame_; }
  const runtime::FrameBuffer& frameBuffer() const { return frame_; }
  void present() override { ++presented_; }
  std::uint64_t presentedFrames() const { return presented_; }

  // Writes the frame as it is now; false with the reason in `error` when it cannot.
  bool screenshot(const std::string& path, std::string* error = nullptr) const;

 private:
  runtime::FrameBuffer frame_;
  std::uint64_t presented_ = 0;
};

}  // namespace quintara::backend
