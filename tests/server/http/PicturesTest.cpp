/*
 * Paints stock avatars and profile pictures, encodes them as JPEG and decodes them again with
 * stb_image to check size and look. Pictures are compared by the mean difference of their bytes,
 * not for equality, where they must be visibly distinct. Invalid avatar numbers and pixel buffers
 * must be refused with an exception.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/http/AvatarPainter.h"
#include "server/http/JpegEncoder.h"

namespace quintara::server {
namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

// Always asks for three channels, so rgb holds width * height * 3 bytes; it stays empty when
// decoding fails.
Decoded decodeJpeg(const std::string& bytes) {
  Decoded out;
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data(
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), &out.width, &out.height, &channels, 3),
      stbi_image_free);
  if (data) {
    out.rgb.assign(data.get(), data.get() + static_cast<std::size_t>(out.width) * out.height * 3);
  }
  return out;
}

// Averages the absolute difference per byte: {0, 10} against {4, 4} gives (4 + 6) / 2 = 5. The
// first buffer must not be empty, and the second must be at least as long.
double meanDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
  }
  return sum / static_cast<double>(a.size());
}

// A JPEG stream starts with the marker FF D8 and ends with FF D9, so a truncated file fails here.
bool isJpeg(const std::string& bytes) {
  return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 &&
         static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF &&
         static_cast<unsigned char>(bytes[bytes.size() - 1]) == 0xD9;
}

TEST(StockAvatars, SixDistinctPicturesEncodeAsJpegOfTheirSize) {
  std::vector<Decoded> pictures;
  for (int n = 1; n <= kStockAvatarCount; ++n) {
    const std::string jpeg = encodeJpeg(paintStockAvatar(n, 120));
    ASSERT_TRUE(isJpeg(jpeg)) << "avatar " << n;
    Decoded decoded = decodeJpeg(jpeg);
    ASSERT_EQ(decoded.width, 120) << "avatar " << n;
    ASSERT_EQ(decoded.height, 120) << "avatar " << n;
    pictures.push_back(std::move(decoded));
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // Starting at i + 1 compares each pair once and no picture with itself.
    for (std::size_t j = i + 1; j < pictures.size(); ++j) {
      EXPECT_GT(meanDifference(pictures[i].rgb, pictures[j].rgb), 10.0)
          << "avatars " << i + 1 << " and " << j + 1 << " look alike";
    }
  }
}

TEST(StockAvatars, OnlyNumbersOneToSixExist) {
  EXPECT_THROW(paintStockAvatar(0, 50), std::out_of_range);
  EXPECT_THROW(paintStockAvatar(kStockAvatarCount + 1, 50), std::out_of_range);
}

TEST(ProfilePictures, KeepTheirLookPerKeyAndDifferBetweenKeys) {
  const RgbImage first = paintProfilePicture("100000000000001", "AL", 64);
  EXPECT_EQ(first.pixels, paintProfilePicture("100000000000001", "AL", 64).pixels);
  EXPECT_GT(meanDifference(first.pixels, paintProfilePicture("100000000000002", "AL", 64).pixels),
            5.0);
}

TEST(JpegEncoder, RefusesPixelsThatDoNotMatchTheSize) {
  // A 2 by 2 picture needs 2 * 2 * 3 = 12 bytes, so 11 is one short.
  EXPECT_THROW(encodeJpeg(RgbImage{2, 2, std::vector<std::uint8_t>(11)}), std::invalid_argument);
  EXPECT_THROW(encodeJpeg(RgbImage{}), std::invalid_argument);
}

}  // namespace
}  // namespace quintara::server
