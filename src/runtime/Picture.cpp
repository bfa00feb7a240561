/*
 * Turns PNG or JPEG bytes, or straight RGBA bytes, into a picture of premultiplied ARGB words.
 * Decoding reads the size from the header, lets stb_image expand the pixels to four channels and
 * passes them to the RGBA path, which checks size and byte count and premultiplies each pixel.
 * Both paths answer bad input with null and an optional reason, while the constructor throws.
 */
#include "runtime/Picture.h"

#include <limits>
#include <stdexcept>

// The one definition of stb_image in the runtime; only the two formats the game loads.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Equal to Picture::kMaxSide. Raise both together, or the lower one still decides.
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>

namespace quintara::runtime {

namespace {

std::uint32_t premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto mul = [a](std::uint8_t c) -> std::uint32_t {
    // Exact rounding of c * a / 255.
    const unsigned t = static_cast<unsigned>(c) * a + 128u;
    // With c = 200 and a = 128, t is 25728, and (25728 + 100) >> 8 gives 100; the exact quotient
    // is 100.39.
    return (t + (t >> 8)) >> 8;
  };
  return (static_cast<std::uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

void setError(std::string* error, std::string text) {
  if (error) {
    *error = std::move(text);
  }
}

bool sizeInRange(int width, int height) {
  return width > 0 && height > 0 && width <= Picture::kMaxSide && height <= Picture::kMaxSide;
}

}  // namespace

Picture::Picture(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  // Negative sides are tested first because the casts would wrap them to huge values. The count is
  // taken from pixels_, as the parameter has already been moved from. A zero side with no pixels
  // passes here, though fromRgba refuses it.
  if (width < 0 || height < 0 ||
      pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("Picture: pixel count does not match the size");
  }
}

Picture::Ptr Picture::fromRgba(int width, int height, std::span<const std::uint8_t> rgba,
                               std::string* error) {
  if (!sizeInRange(width, height)) {
    setError(error, "picture size out of range: " + std::to_string(width) + " x " +
                        std::to_string(height));
    return nullptr;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (rgba.size() != count * 4) {
    setError(error, "picture data has " + std::to_string(rgba.size()) + " bytes, expected " +
                        std::to_string(count * 4));
    return nullptr;
  }
  std::vector<std::uint32_t> pixels(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = rgba.data() + i * 4;
    pixels[i] = premultiply(p[0], p[1], p[2], p[3]);
  }
  return std::make_shared<const Picture>(width, height, std::move(pixels));
}

Picture::Ptr Picture::decode(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    setError(error, "no picture data");
    return nullptr;
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    setError(error, "picture data too large");
    return nullptr;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  const int length = static_cast<int>(bytes.size());
  // Reads only the header, so an oversized picture is refused before memory for its pixels is
  // allocated.
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
    setError(error, std::string("not a PNG or JPEG picture: ") + stbi_failure_reason());
    return nullptr;
  }
  if (!sizeInRange(width, height)) {
    setError(error, "picture size out of range: " + std::to_string(width) + " x " +
                        std::to_string(height));
    return nullptr;
  }
  // The 4 forces RGBA output whatever the file holds, so a JPEG gets alpha 255. The pointer frees
  // the buffer on every return below, after fromRgba has copied from it.
  std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba) {
    setError(error, std::string("damaged picture: ") + stbi_failure_reason());
    return nullptr;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  return fromRgba(width, height, std::span<const std::uint8_t>(rgba.get(), count * 4), error);
}

}  // namespace quintara::runtime
