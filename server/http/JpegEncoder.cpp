/*
 * Turns an RGB image in memory into JPEG bytes, with stb_image_write handing its output piece by
 * piece to a callback that appends it to one string.
 */
#include "server/http/JpegEncoder.h"

#include <stb_image_write.h>

#include <stdexcept>

namespace quintara::server {

namespace {
void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}
}  // namespace

std::string encodeJpeg(const RgbImage& image, int quality) {
  // The encoder gets only a pointer, so too few pixels would make it read past the vector: 50 x 50
  // needs exactly 7500 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    throw std::invalid_argument("encodeJpeg: image size does not match its pixels");
  }
  std::string out;
  if (stbi_write_jpg_to_func(appendBytes, &out, image.width, image.height, 3, image.pixels.data(),
                             quality) == 0) {
    throw std::runtime_error("encodeJpeg: encoder failed");
  }
  return out;
}

}  // namespace quintara::server
