#pragma once
// The one frame buffer the compositor draws into and the backends show: 32-bit pixels in
// Cairo's ARGB32 layout (premultiplied alpha, native-endian 0xAARRGGBB), rows `stride` bytes
// apart.

#include <cstdint>
#include <string>
#include <vector>

namespace quintara::runtime {

class FrameBuffer {
 public:
  FrameBuffer(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_ * 4; }
  std::uint32_t* data() { return pixels_.data(); }
  const std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
  }
  void resize(int width, int height);
  // Counts resize() and clear() calls, so a compositor can tell its last frame is gone.
  std::uint64_t revision() const { return revision_; }
  void clear(std::uint32_t argb = 0xFF000000u);
  // Writes the frame as a PNG file, new or in place of a PNG (see PngFile); returns false with a
  // reason in `error` when it cannot.
  bool writePng(const std::string& path, std::string* error = nullptr) const;

 private:
  int width_;
  int height_;
  std::uint64_t revision_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace quintara::runtime
