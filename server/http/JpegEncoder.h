#pragma once
// Encodes 8-bit RGB pixels as a baseline JPEG in memory (stb_image_write). Pure function;
// cost is proportional to the pixel count.

#include <cstdint>
#include <string>
#include <vector>

namespace quintara::server {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3 bytes, rows top to bottom
};

// Throws std::invalid_argument for an empty or inconsistent image, std::runtime_error if the
// encoder fails. `quality` is 1..100.
std::string encodeJpeg(const RgbImage& image, int quality = 90);

}  // namespace quintara::server
