/*
 * Checks that encoded images and raw RGBA bytes become pictures with premultiplied ARGB pixels,
 * and that bad input gives null plus a reason. The test images are encoded in memory, PNG by Cairo
 * and JPEG by stb, with callbacks collecting the output in byte vectors. Those bytes then go
 * through the decoder, and the pixels are compared with the originals.
 */
#include "runtime/Picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "RenderTestSupport.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace quintara::runtime {
namespace {

using test::near;

// Cairo may deliver the PNG in several pieces, so each call appends to the vector behind closure.
// Any status other than success would abort the write.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A PNG written by Cairo from premultiplied pixels, row after row.
std::vector<std::uint8_t> pngOf(int width, int height, const std::vector<std::uint32_t>& pixels) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards, so
  // that it doesn't work from stale contents.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    // Rows are copied one by one because the surface's stride may be larger than width x 4 bytes.
    // The pixels vector is tightly packed and must hold at least width x height values.
    std::memcpy(data + y * stride, pixels.data() + y * width, static_cast<std::size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(surface);
  std::vector<std::uint8_t> bytes;
  cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

void appendStb(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

TEST(PictureDecode, PngKeepsEveryPixelPremultiplied) {
  const std::vector<std::uint32_t> pixels = {
      0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,  // opaque red, green, blue
      0x00000000u, 0x80800000u, 0xFFFFFFFFu,  // transparent, half-transparent red, white
  };
  std::string error;
  const Picture::Ptr picture = Picture::decode(pngOf(3, 2, pixels), &error);
  ASSERT_TRUE(picture) << error;
  ASSERT_EQ(picture->width(), 3);
  ASSERT_EQ(picture->height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // PNG stores straight alpha, so 0x80800000 is written as red 255 with alpha 128 and must be
      // multiplied back to 128 on decoding. The default tolerance of 1 per channel absorbs
      // rounding in that round trip.
      EXPECT_TRUE(near(picture->pixel(x, y), pixels[static_cast<std::size_t>(y * 3 + x)]))
          << x << "," << y << ": " << std::hex << picture->pixel(x, y);
    }
  }
}

TEST(PictureDecode, JpegGivesOpaquePixelsOfItsColour) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < 16 * 16; ++i) {
    rgb.insert(rgb.end(), {255, 128, 0});
  }
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(stbi_write_jpg_to_func(appendStb, &jpeg, 16, 16, 3, rgb.data(), 95));
  std::string error;
  const Picture::Ptr picture = Picture::decode(jpeg, &error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width(), 16);
  EXPECT_EQ(picture->height(), 16);
  // JPEG is lossy, so even a flat colour may shift a little; the tolerance of 6 allows for that.
  // Alpha must come out as 255, give or take the same tolerance, since the format carries none.
  EXPECT_TRUE(near(picture->pixel(7, 7), 0xFFFF8000u, 6)) << std::hex << picture->pixel(7, 7);
}

TEST(PictureDecode, RefusesWhatIsNotAPictureWithAReason) {
  std::vector<std::uint8_t> png = pngOf(2, 2, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u});
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // A PNG header that claims 9000 x 10 pixels.
  std::vector<std::uint8_t> huge(png.begin(), png.begin() + 33);
  // The width is a big-endian 32-bit number at offsets 16 to 19, and 0x2328 is 9000.
  huge[16] = 0;
  huge[17] = 0;
  huge[18] = 0x23;
  huge[19] = 0x28;
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  for (const auto& bytes :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3}, truncated, huge, gif}) {
    // A fresh string for each input, so a message left by an earlier failure can't satisfy the
    // check below.
    std::string error;
    EXPECT_EQ(Picture::decode(bytes, &error), nullptr) << bytes.size();
    EXPECT_FALSE(error.empty()) << bytes.size();
  }
}

TEST(PictureFromRgba, PremultipliesAndChecksTheSize) {
  const std::vector<std::uint8_t> rgba = {255, 0,   0,  128, 10,  20,  30,  255,
                                          200, 100, 50, 0,   255, 255, 255, 255};
  const Picture::Ptr picture = Picture::fromRgba(2, 2, rgba);
  ASSERT_TRUE(picture);
  // Red 255 at alpha 128 gives 255 x 128 / 255 = 128, hence 0x80800000. An opaque pixel keeps its
  // channels, and one with alpha 0 becomes all zero whatever its colour was.
  EXPECT_EQ(picture->pixel(0, 0), 0x80800000u);
  EXPECT_EQ(picture->pixel(1, 0), 0xFF0A141Eu);
  EXPECT_EQ(picture->pixel(0, 1), 0x00000000u);
  EXPECT_EQ(picture->pixel(1, 1), 0xFFFFFFFFu);

  std::string error;
  // 3 x 2 pixels need 24 bytes and rgba holds 16. The zero width below is refused even though its
  // empty buffer has the matching length.
  EXPECT_EQ(Picture::fromRgba(3, 2, rgba, &error), nullptr);
  EXPECT_NE(error.find("expected 24"), std::string::npos) << error;
  EXPECT_EQ(Picture::fromRgba(0, 4, {}, &error), nullptr);
}

}  // namespace
}  // namespace quintara::runtime
