#include "runtime/FrameBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "RenderTestSupport.h"
#include "runtime/Picture.h"

namespace quintara::runtime {
namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FrameBufferPng : public testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("quintara-framebuffer-" + std::to_string(::getpid()));
};

TEST_F(FrameBufferPng, WrittenPngReadsBackTheSamePixels) {
  std::filesystem::create_directories(dir);
  FrameBuffer frame(4, 3);
  frame.clear(0xFF102030u);
  frame.data()[1] = 0xFFFF0000u;
  frame.data()[4 * 2 + 3] = 0x80008000u;  // half-transparent green
  frame.data()[5] = 0x00000000u;
  const auto path = dir / "shot.png";
  std::string error;
  ASSERT_TRUE(frame.writePng(path.string(), &error)) << error;

  const Picture::Ptr back = Picture::decode(readFile(path), &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->width(), 4);
  ASSERT_EQ(back->height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_TRUE(test::near(back->pixel(x, y), frame.pixel(x, y)))
          << x << "," << y << std::hex << ": " << back->pixel(x, y) << " vs " << frame.pixel(x, y);
    }
  }
}

TEST_F(FrameBufferPng, UnwritablePathAndEmptyFrameFailWithAReason) {
  FrameBuffer frame(2, 2);
  std::string error;
  EXPECT_FALSE(frame.writePng((dir / "missing" / "shot.png").string(), &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  FrameBuffer empty(0, 0);
  EXPECT_FALSE(empty.writePng((dir / "empty.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

TEST(FrameBuffer, ResizeAndClear) {
  FrameBuffer frame(2, 2);
  frame.clear(0xFF00FF00u);
  EXPECT_EQ(frame.pixel(1, 1), 0xFF00FF00u);
  frame.resize(3, 1);
  EXPECT_EQ(frame.width(), 3);
  EXPECT_EQ(frame.height(), 1);
  EXPECT_EQ(frame.stride(), 12);
  EXPECT_EQ(frame.pixel(2, 0), 0u);
}

}  // namespace
}  // namespace quintara::runtime
