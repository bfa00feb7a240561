/*
 * Saves what was drawn on a surface without a window as a PNG and reads the file's bytes back to
 * check its signature and size. A second case saves into a folder that does not exist and expects
 * false together with a message. The fixture gives each case a temporary folder of its own and
 * deletes it afterwards.
 */
#include "backend/headless/HeadlessSurface.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace quintara::backend {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t bigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
  // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80
  // or more would be shifted into the sign bit.
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

class HeadlessSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quintara-shot-XXXXXX").string();
    // mkdtemp writes the folder's final name over the X characters, so dir_ can take the string
    // only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(HeadlessSurfaceTest, AScreenshotIsAPngOfTheFrameSize) {
  HeadlessSurface surface(96, 54);
  auto& frame = surface.frameBuffer();
  EXPECT_EQ(frame.width(), 96);
  EXPECT_EQ(frame.height(), 54);
  frame.data()[0] = 0xFFFF0000u;
  surface.present();
  EXPECT_EQ(surface.presentedFrames(), 1u);

  const fs::path shot = dir_ / "shot.png";
  std::string error;
  ASSERT_TRUE(surface.screenshot(shot.string(), &error)) << error;
  const auto bytes = readBytes(shot);
  // The reads below go up to byte 23, the last byte of the height.
  ASSERT_GE(bytes.size(), 24u);
  const std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  EXPECT_EQ(bigEndian32(bytes, 16), 96u);
  EXPECT_EQ(bigEndian32(bytes, 20), 54u);
}

TEST_F(HeadlessSurfaceTest, AScreenshotThatCannotBeWrittenSaysWhy) {
  HeadlessSurface surface(8, 8);
  std::string error;
  EXPECT_FALSE(surface.screenshot((dir_ / "no-such-folder" / "shot.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quintara::backend
