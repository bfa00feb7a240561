#pragma once
// Decoded pixels in the frame buffer's layout: 32-bit premultiplied ARGB (native-endian
// 0xAARRGGBB), rows packed. Immutable once made, so one picture may be shared by many nodes
// and caches through std::shared_ptr<const Picture>.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quintara::runtime {

class Picture {
 public:
  using Ptr = std::shared_ptr<const Picture>;

  // Larger pictures are refused: they would only come from a broken or hostile source.
  static constexpr int kMaxSide = 8192;

  // Takes premultiplied ARGB32 pixels; `pixels` must hold width x height values.
  Picture(int width, int height, std::vector<std::uint32_t> pixels);

  // Straight (not premultiplied) RGBA bytes, 4 per pixel, row after row. Null with a reason in
  // `error` when the size does not match or is out of range.
  static Ptr fromRgba(int width, int height, std::span<const std::uint8_t> rgba,
                      std::string* error = nullptr);
  // Decodes a PNG or JPEG file held in memory. Null with a reason in `error` for anything
  // else, for a damaged file or a picture larger than kMaxSide on a side.
  static Ptr decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_ * 4; }
  const std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace quintara::runtime
