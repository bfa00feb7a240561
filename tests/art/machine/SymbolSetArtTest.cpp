// The three tiers' symbol sets against what the reels rely on: the still frame and the highlight
// timeline, "all_icon" with one distinct picture per symbol id inside the 154 x 157 cell, and a
// highlight that only moves and fades (so playing it rasterises nothing).
#include "art/machine/MachineArt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "art/machine/SymbolSetArt.h"
#include "runtime/Clip.h"
#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {
namespace {

using runtime::Clip;
using runtime::Node;

// These sizes serve both as the frame buffer's dimensions and as the box each symbol must stay
// inside, so a render shows exactly one cell.
constexpr int kCellWidth = 154;
constexpr int kCellHeight = 157;
// Symbol ids run from 0 to 6 and their icon frames from 1 to 7.
constexpr int kSymbols = 7;

// Folds every pixel, row by row, into one number, so whole pictures can be compared and counted in
// a set. The order of pixels matters, and the multiplication wraps around as unsigned arithmetic.
// The frame's size is not part of the hash, which is enough here because the frames hashed are all
// one cell in size.
std::uint64_t pixelHash(const runtime::FrameBuffer& frame) {
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      hash = (hash ^ frame.pixel(x, y)) * 1099511628211ull;
    }
  }
  return hash;
}

// Runs each TEST_P once per tier, with the tier's symbol name as the parameter. The constructor
// cannot assert usefully on a failed creation, so each test first checks that set is not null.
class SymbolSetArtTest : public ::testing::TestWithParam<const char*> {
 protected:
  SymbolSetArtTest() {
    registerMachineArt(library);
    set = library.createAs<Clip>(GetParam());
  }

  runtime::FrameBuffer render() {
    runtime::FrameBuffer frame(kCellWidth, kCellHeight);
    compositor.render(*set, frame);
    return frame;
  }

  runtime::SymbolLibrary library;
  // Kept for the whole test rather than made per render: the raster count in the highlight test
  // only drops to zero if earlier renders went through this same compositor.
  runtime::Compositor compositor;
  Clip::Ptr set;
};

TEST_P(SymbolSetArtTest, IsAStillCellWithAHighlightTimelineAndOneIconFramePerSymbol) {
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->name(), GetParam());
  EXPECT_EQ(set->totalFrames(), SymbolSetArt::HIGHLIGHT_FRAMES);
  EXPECT_EQ(set->currentFrame(), 1);
  EXPECT_FALSE(set->playing());

  auto icons = std::dynamic_pointer_cast<Clip>(set->findPath("all_icon"));
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->totalFrames(), kSymbols);
  // frameAt reads the timeline's description of a frame, so the playhead stays on frame 1
  // throughout this loop.
  for (int f = 1; f <= set->totalFrames(); ++f) {
    // The icon stays put on every frame, so the symbol never jumps while it twinkles.
    bool holdsIcons = false;
    for (const auto& state : set->frameAt(f).children) {
      // Compares pointers, so the very same icon clip must be placed on each frame; a lookalike
      // copy would not count.
      holdsIcons = holdsIcons || state.child == icons;
      EXPECT_EQ(state.scaleX, 1) << "frame " << f;
      EXPECT_EQ(state.scaleY, 1) << "frame " << f;
      EXPECT_EQ(state.rotation, 0) << "frame " << f;
    }
    EXPECT_TRUE(holdsIcons) << "frame " << f;
  }
  // The still frame has nothing of the highlight.
  EXPECT_EQ(set->frameAt(1).children.size(), 2u);
  EXPECT_GT(set->frameAt(2).children.size(), 2u);
}

TEST_P(SymbolSetArtTest, EverySymbolIsItsOwnPictureInsideTheCell) {
  ASSERT_NE(set, nullptr);
  auto icons = std::dynamic_pointer_cast<Clip>(set->findPath("all_icon"));
  ASSERT_NE(icons, nullptr);
  const runtime::Rect cell{0, 0, kCellWidth, kCellHeight};
  // The set as a whole must measure exactly one cell, while a single icon below may be smaller.
  EXPECT_EQ(set->bounds(set.get()), cell);
  std::set<std::uint64_t> pictures;
  for (int id = 0; id < kSymbols; ++id) {
    // Frames count from 1, so id 0 is on frame 1 and id 6 on frame 7.
    icons->gotoAndStop(id + 1);
    ASSERT_EQ(icons->numChildren(), 1u);
    EXPECT_EQ(icons->childAt(0)->name(), "symbol" + std::to_string(id));
    const runtime::Rect drawn = icons->bounds(set.get());
    EXPECT_FALSE(drawn.empty()) << id;
    // Cutting a box to the cell leaves it unchanged only if it was already inside.
    EXPECT_EQ(drawn.intersected(cell), drawn) << "symbol " << id << " leaves the cell";
    // Only the icon frame changes between these renders, so a repeated hash means two ids share a
    // picture and the set ends up smaller than kSymbols.
    pictures.insert(pixelHash(render()));
  }
  EXPECT_EQ(pictures.size(), static_cast<std::size_t>(kSymbols));
}

TEST_P(SymbolSetArtTest, TheHighlightShowsAndRasterisesNothingNewOnceItHasRunOnce) {
  ASSERT_NE(set, nullptr);
  // Taken before the playhead moves; it also draws frame 1 once, which the second round below
  // relies on.
  const std::uint64_t still = pixelHash(render());
  std::set<std::uint64_t> looks;
  for (int f = 2; f <= set->totalFrames(); ++f) {
    set->gotoAndStop(f);
    looks.insert(pixelHash(render()));
  }
  EXPECT_EQ(looks.count(still), 0u) << "a highlight frame looks like the still cell";
  // Repeated looks collapse in the set, so at least five different pictures are needed, not just
  // five frames.
  EXPECT_GT(looks.size(), 4u);
  // A second round through the timeline redraws no raster: frames only move and fade.
  for (int f = 1; f <= set->totalFrames(); ++f) {
    set->gotoAndStop(f);
    // The picture is dropped; the render is made only for the count that lastFrame() reports about
    // it.
    render();
    EXPECT_EQ(compositor.lastFrame().rasterised, 0u) << "frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, SymbolSetArtTest,
                         ::testing::Values("zSlotAll", "zSlotAllNoble", "zSlotAllRoyal"));

// Compares the tiers with each other, which the parameterised tests cannot do because each run
// sees a single tier. A further tier has to be added to both name lists.
TEST(SymbolSetArtTiersTest, EachTierLooksItsOwn) {
  runtime::SymbolLibrary library;
  registerMachineArt(library);
  runtime::Compositor compositor;
  std::set<std::uint64_t> looks;
  for (const char* name : {"zSlotAll", "zSlotAllNoble", "zSlotAllRoyal"}) {
    auto set = library.create(name);
    ASSERT_NE(set, nullptr) << name;
    runtime::FrameBuffer frame(kCellWidth, kCellHeight);
    compositor.render(*set, frame);
    looks.insert(pixelHash(frame));
  }
  EXPECT_EQ(looks.size(), 3u);
}

}  // namespace
}  // namespace quintara::art
