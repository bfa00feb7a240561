/*
 * Checks that a frame buffer survives a round trip through a PNG file, that writing refuses
 * unsuitable destinations without touching them, and that resizing resets the pixels. The PNG
 * tests work in a temporary folder that the fixture names and removes but does not create, so a
 * test that needs the folder makes it first. Small helpers plant files beforehand and read names
 * and bytes back, so that the state before and after `writePng` can be compared.
 */
#include "runtime/FrameBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "RenderTestSupport.h"
#include "runtime/Picture.h"

namespace quintara::runtime {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an exception.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test processes running at the same time apart. Tests within one process
// share the name, so `TearDown` has to clear it; `remove_all` accepts a folder that was never
// made.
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
  // Indices run row by row over a width of 4: 1 is pixel 1,0, then 4 x 2 + 3 = 11 is 3,2 and 5 is
  // 1,1. Opaque, half-transparent and empty pixels are all covered.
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
  // This test never creates `dir`, so the parent folders do not exist; the write must fail and not
  // create them.
  EXPECT_FALSE(frame.writePng((dir / "missing" / "shot.png").string(), &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  FrameBuffer empty(0, 0);
  EXPECT_FALSE(empty.writePng((dir / "empty.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

// The length is given explicitly and counts all eight bytes. With a few letters appended it makes
// a file that starts like a PNG but holds no picture.
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes can be read back on
  // the next line. An existing file is truncated.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string textOf(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = readFile(path);
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The order of directory iteration is unspecified; sorting makes two listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// A path named from outside (the automation port) may point anywhere the user can write: the
// frame goes only into a new file or over an earlier PNG, never through a symbolic link.
TEST_F(FrameBufferPng, WritesOnlyANewFileOrOverAPngAndNeverThroughALink) {
  namespace fs = std::filesystem;
  const fs::path target = dir / "elsewhere";
  // `prepare` puts something at the path before the write, and `written` says whether the write
  // should then succeed. Some lambdas hold `target` by reference, so it must be declared before
  // the table and outlive it.
  const struct Case {
    const char* what;
    std::function<void(const fs::path& shot)> prepare;
    bool written;
  } cases[] = {
      {"a new file", [](const fs::path&) {}, true},
      {"an earlier PNG", [](const fs::path& shot) { writeFile(shot, kPngSignature + "old"); },
       true},
      {"a text file", [](const fs::path& shot) { writeFile(shot, "keep me"); }, false},
      {"an empty file", [](const fs::path& shot) { writeFile(shot, ""); }, false},
      {"a link to a PNG",
       [&](const fs::path& shot) {
         writeFile(target, kPngSignature + "old");
         fs::create_symlink(target, shot);
       },
       false},
      {"a link to a text file",
       [&](const fs::path& shot) {
         writeFile(target, "keep me");
         fs::create_symlink(target, shot);
       },
       false},
      {"a link to nothing", [&](const fs::path& shot) { fs::create_symlink(target, shot); }, false},
      {"a folder", [](const fs::path& shot) { fs::create_directory(shot); }, false},
  };
  FrameBuffer frame(3, 2);
  frame.clear(0xFF336699u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder; otherwise the file or link of the case before would
    // still be there.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    c.prepare(shot);
    // `symlink_status` describes the link itself. A plain `exists` follows it and would report a
    // link to nothing as absent.
    const bool wasThere = fs::exists(fs::symlink_status(shot));
    const bool wasLink = fs::is_symlink(fs::symlink_status(shot));
    // Only a regular file has bytes to compare; for a link the target is recorded separately, and
    // a folder has none.
    const std::string before = fs::is_regular_file(fs::symlink_status(shot)) ? textOf(shot) : "";
    const bool hadTarget = fs::exists(target);
    const std::string targetBefore = hadTarget ? textOf(target) : "";
    const std::vector<std::string> namesBefore = namesIn(dir);

    std::string error;
    EXPECT_EQ(frame.writePng(shot.string(), &error), c.written) << error;
    if (c.written) {
      const Picture::Ptr back = Picture::decode(readFile(shot), &error);
      ASSERT_TRUE(back) << error;
      EXPECT_EQ(back->width(), 3);
      // The shot must be the only entry, so a temporary file left after a successful write would
      // fail here.
      EXPECT_EQ(namesIn(dir), std::vector<std::string>{"shot.png"});
    } else {
      EXPECT_NE(error.find(shot.string()), std::string::npos) << error;
      // Nothing changed: no file, no temporary left behind, the link and its target as they were.
      EXPECT_EQ(namesIn(dir), namesBefore);
      EXPECT_EQ(fs::exists(fs::symlink_status(shot)), wasThere);
      EXPECT_EQ(fs::is_symlink(fs::symlink_status(shot)), wasLink);
      if (fs::is_regular_file(fs::symlink_status(shot))) {
        EXPECT_EQ(textOf(shot), before);
      }
      // For the link to nothing this catches a write that went through the link and created the
      // target.
      EXPECT_EQ(fs::exists(target), hadTarget);
      if (hadTarget) {
        EXPECT_EQ(textOf(target), targetBefore);
      }
    }
  }
}

// The new PNG takes the old one's place in one step (a reader sees the old file or the new one):
// another name of the old file keeps the old bytes.
TEST_F(FrameBufferPng, APngIsReplacedWholeRatherThanRewrittenInPlace) {
  std::filesystem::create_directories(dir);
  const auto shot = dir / "shot.png";
  const auto otherName = dir / "other.png";
  writeFile(shot, kPngSignature + "old");
  // A hard link is a second name for the same file. Writing in place would change the bytes under
  // both names, while putting a new file at `shot` leaves `other.png` with the old ones.
  std::filesystem::create_hard_link(shot, otherName);
  FrameBuffer frame(2, 2);
  frame.clear(0xFF000000u);
  std::string error;
  ASSERT_TRUE(frame.writePng(shot.string(), &error)) << error;
  EXPECT_EQ(textOf(otherName), kPngSignature + "old");
  // The planted file has 8 + 3 = 11 bytes, so a longer one shows that the new picture arrived.
  EXPECT_GT(textOf(shot).size(), kPngSignature.size() + 3);
}

TEST(FrameBuffer, ResizeAndClear) {
  FrameBuffer frame(2, 2);
  frame.clear(0xFF00FF00u);
  EXPECT_EQ(frame.pixel(1, 1), 0xFF00FF00u);
  frame.resize(3, 1);
  EXPECT_EQ(frame.width(), 3);
  EXPECT_EQ(frame.height(), 1);
  // The stride is in bytes: 3 pixels x 4 bytes = 12. The pixel read next must be zero, not the
  // green from before the resize.
  EXPECT_EQ(frame.stride(), 12);
  EXPECT_EQ(frame.pixel(2, 0), 0u);
}

}  // namespace
}  // namespace quintara::runtime
