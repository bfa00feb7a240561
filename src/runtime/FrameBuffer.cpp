/*
 * Holds a resizable block of 32-bit pixels and exports it as a PNG through Cairo. resize() and
 * clear() overwrite the whole block and raise the revision, while writePng() wraps the same memory
 * in a Cairo surface, encodes it into a string and hands that string to PngFile.
 */
#include "runtime/FrameBuffer.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "runtime/PngFile.h"

namespace quintara::runtime {

namespace {

// Negative sides count as 0, and widening before the multiplication keeps a large product out of
// int.
std::size_t pixelCount(int width, int height) {
  return static_cast<std::size_t>(std::max(width, 0)) *
         static_cast<std::size_t>(std::max(height, 0));
}

}  // namespace

FrameBuffer::FrameBuffer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(pixelCount(width, height)) {}

void FrameBuffer::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  ++revision_;
  // Earlier content is lost even at an unchanged size, and pointers taken from data() may dangle
  // afterwards.
  pixels_.assign(pixelCount(width_, height_), 0);
}

void FrameBuffer::clear(std::uint32_t argb) {
  ++revision_;
  std::fill(pixels_.begin(), pixels_.end(), argb);
}

bool FrameBuffer::writePng(const std::string& path, std::string* error) const {
  auto fail = [error](std::string why) {
    if (error) {
      *error = std::move(why);
    }
    return false;
  };
  if (width_ == 0 || height_ == 0) {
    return fail("the frame buffer is empty");
  }
  // Cairo only reads the pixels here; the cast is for its C interface.
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels_.data()));
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, width_, height_, stride()),
      cairo_surface_destroy);
  // Cairo reports a failed creation through the status of the returned surface, not through null.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return fail(cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  // The image is encoded in memory first, so a failed encoding returns before PngFile is called.
  std::string png;
  const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), append, &png);
  if (status != CAIRO_STATUS_SUCCESS) {
    return fail("cannot encode " + path + ": " + cairo_status_to_string(status));
  }
  return PngFile::write(path, png, error);
}

}  // namespace quintara::runtime
