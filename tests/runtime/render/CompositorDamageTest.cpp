#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "runtime/Clip.h"
#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Graphics.h"
#include "runtime/Node.h"
#include "runtime/RasterCache.h"
#include "runtime/RasterSweep.h"

namespace quintara::runtime {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

Node::Ptr panel(const std::string& name, double x, double y, std::uint32_t rgb, double alpha) {
  auto node = Node::create(name);
  node->setPosition(x, y);
  node->graphics().beginFill(rgb, alpha);
  node->graphics().drawRect(0, 0, 50, 40);
  node->graphics().endFill();
  return node;
}

// The same tree composited by a compositor that tracks damage and by one that draws every frame
// whole; after each change the two frames must be equal to the last pixel.
class CompositorDamage : public testing::Test {
 protected:
  CompositorDamage() {
    whole.setDamageTracking(false);
    auto backdrop = root->addChild(Node::create("backdrop"));
    backdrop->graphics().beginFill(0x204060);
    backdrop->graphics().drawRect(0, 0, kWidth, kHeight);
    auto left = root->addChild(Node::create("left"));
    left->addChild(panel("a", 10, 10, 0xFF0000, 0.8));
    left->addChild(panel("b", 40, 30, 0x00FF00, 1));
    auto right = root->addChild(Node::create("right"));
    right->addChild(panel("c", 30, 20, 0x0000FF, 0.6));
    right->addChild(panel("d", 60, 40, 0xFFFF00, 1));
    auto reel = root->addChild(Node::create("reel"));
    reel->setPosition(120, 20);
    reel->setClipRect(Rect{0, 0, 60, 80});
    reel->addChild(panel("cell", 5, 10, 0xFF00FF, 1));
    auto avatar = root->addChild(Node::create("avatar"));
    avatar->setPosition(180, 90);
    avatar->setClipRect(Rect{0, 0, 50, 50});
    avatar->setClipCornerRadius(12);
    avatar->addChild(panel("face", 0, 0, 0x00FFFF, 1));
    render();
  }

  Node& at(const std::string& path) { return *root->findPath(path); }

  void render() {
    tracked.render(*root, trackedFrame, test::kBlack);
    whole.render(*root, wholeFrame, test::kBlack);
  }

  // The first pixel where the two frames differ, as "x,y", or empty.
  std::string firstDifference() const {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (trackedFrame.pixel(x, y) != wholeFrame.pixel(x, y)) {
          char hex[64];
          std::snprintf(hex, sizeof hex, " %08x %08x", trackedFrame.pixel(x, y),
                        wholeFrame.pixel(x, y));
          return std::to_string(x) + "," + std::to_string(y) + hex;
        }
      }
    }
    return {};
  }

  Node::Ptr root = Node::create("root");
  Compositor tracked;
  Compositor whole;
  FrameBuffer trackedFrame{kWidth, kHeight};
  FrameBuffer wholeFrame{kWidth, kHeight};
};

struct Change {
  const char* name;
  std::function<void(Node& root)> apply;
};

TEST_F(CompositorDamage, EveryKindOfChangeCompositesToTheFullFramesPixels) {
  const std::vector<Change> changes = {
      {"move", [](Node& r) { r.findPath("left/a")->setPosition(70, 90); }},
      {"hide", [](Node& r) { r.findPath("right/c")->setVisible(false); }},
      {"show", [](Node& r) { r.findPath("right/c")->setVisible(true); }},
      {"hide a subtree", [](Node& r) { r.findPath("right")->setVisible(false); }},
      {"show a subtree", [](Node& r) { r.findPath("right")->setVisible(true); }},
      {"move a subtree", [](Node& r) { r.findPath("right")->setPosition(-20, 30); }},
      {"fade", [](Node& r) { r.findPath("left/b")->setAlpha(0.3); }},
      {"redraw",
       [](Node& r) {
         Graphics& g = r.findPath("left/b")->graphics();
         g.clear();
         g.beginFill(0xFFFFFF);
         g.drawCircle(10, 10, 25);
         g.endFill();
       }},
      {"scale", [](Node& r) { r.findPath("right/d")->setScale(1.5); }},
      {"rotate", [](Node& r) { r.findPath("right/d")->setRotation(20); }},
      {"scroll in the clip", [](Node& r) { r.findPath("reel/cell")->setY(55); }},
      {"move the clip",
       [](Node& r) {
         r.findPath("reel")->setClipRect(Rect{0, 30, 60, 30});
       }},
      {"move under a rounded clip", [](Node& r) { r.findPath("avatar/face")->setX(-20); }},
      {"bring to front", [](Node& r) { r.setChildIndex(*r.findPath("left"), r.numChildren()); }},
      // Two subtrees swap as blocks: the nodes inside keep their neighbours in drawing order.
      {"swap blocks", [](Node& r) { r.setChildIndex(*r.findPath("right"), 1); }},
      {"remove", [](Node& r) { r.findPath("left")->removeChildAt(0); }},
      {"add", [](Node& r) { r.addChild(panel("e", 100, 100, 0x808080, 0.5)); }},
      {"remove and add back elsewhere",
       [](Node& r) {
         auto d = r.findPath("right/d");
         d->removeFromParent();
         r.findPath("reel")->addChildAt(d, 0);
       }},
      {"hide the backdrop", [](Node& r) { r.findPath("backdrop")->setVisible(false); }},
      {"nothing", [](Node&) {}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.apply(*root);
    render();
    EXPECT_EQ(firstDifference(), "");
  }
}

TEST_F(CompositorDamage, OnlyTheOldAndNewPlaceOfAMovedNodeAreComposited) {
  at("left/a").setX(12);
  render();
  ASSERT_EQ(firstDifference(), "");
  // 50 x 40 at x 10 and at x 12: one box of 52 x 40.
  ASSERT_EQ(tracked.damage().size(), 1u);
  EXPECT_EQ(tracked.damage()[0], (PixelBox{10, 10, 62, 50}));
  EXPECT_EQ(tracked.lastFrame().pixelsDamaged, 52u * 40u);

  render();
  EXPECT_TRUE(tracked.damage().empty()) << "nothing changed";
  EXPECT_EQ(tracked.lastFrame().pixelsDamaged, 0u);
}

TEST_F(CompositorDamage, DistantChangesStaySeparateBoxesClippedToTheFrame) {
  at("left/a").setPosition(-30, -30);
  at("right/d").setPosition(200, 130);
  render();
  EXPECT_EQ(firstDifference(), "");
  ASSERT_GE(tracked.damage().size(), 2u);
  std::uint64_t area = 0;
  for (const PixelBox& box : tracked.damage()) {
    EXPECT_TRUE((PixelBox{0, 0, kWidth, kHeight}).covers(box));
    area += static_cast<std::uint64_t>(box.area());
  }
  EXPECT_EQ(tracked.lastFrame().pixelsDamaged, area);
  EXPECT_LT(area, static_cast<std::uint64_t>(kWidth * kHeight / 2));
}

TEST_F(CompositorDamage, AClearedTargetOrANewBackgroundIsCompositedWhole) {
  trackedFrame.clear(0xFFFFFFFFu);
  render();
  EXPECT_EQ(firstDifference(), "");
  EXPECT_EQ(tracked.lastFrame().pixelsDamaged, static_cast<std::uint64_t>(kWidth * kHeight));

  at("backdrop").setVisible(false);
  render();
  tracked.render(*root, trackedFrame, 0xFF102030u);
  whole.render(*root, wholeFrame, 0xFF102030u);
  EXPECT_EQ(firstDifference(), "");
  EXPECT_EQ(tracked.lastFrame().pixelsDamaged, static_cast<std::uint64_t>(kWidth * kHeight));
}

TEST_F(CompositorDamage, AnOpaqueRasterIsCopiedAndWhatItCoversIsNeitherClearedNorDrawn) {
  // The backdrop is opaque and covers the frame: a full frame starts with its copy.
  tracked.invalidate();
  render();
  EXPECT_EQ(firstDifference(), "");
  EXPECT_GE(tracked.lastFrame().copied, 1u);
  // Over the opaque backdrop only the panels blend; the cell, the face and b are opaque.
  EXPECT_EQ(tracked.lastFrame().blended, 2u);

  // A node drawn wholly under an opaque one is not drawn.
  auto under = Node::create("under");
  under->graphics().beginFill(0xFF0000, 0.5);
  under->graphics().drawRect(0, 0, 10, 10);
  under->setPosition(130, 32);
  at("reel").parent()->addChildAt(under, at("reel").indexInParent());
  render();
  EXPECT_EQ(firstDifference(), "");
  EXPECT_EQ(tracked.lastFrame().blended, 0u) << "the new node lies under the opaque cell";
}

// Cards with soft edges (between pixels) side by side, a glow fading over each: the damage
// over both is composited in pieces, each card's opaque inside copied and what it hides left
// undrawn, and the pixels stay those of the full frame.
TEST_F(CompositorDamage, OpaqueInsidesOfSoftPanelsHideWhatIsUnderThem) {
  for (const char* other : {"left", "right", "reel", "avatar"}) {
    at(other).setVisible(false);  // nothing else opaque
  }
  auto cards = root->addChild(Node::create("cards"));
  for (const double x : {20.5, 80.5}) {
    auto card = cards->addChild(Node::create("card"));
    card->setPosition(x, 60.5);
    card->graphics().beginFill(0xC08040);
    card->graphics().drawRoundRect(0, 0, 50, 40, 8);
    card->graphics().endFill();
    auto glow = card->addChild(panel("glow", 5, 5, 0xFFFFFF, 0.2));
    glow->setScale(0.8);
  }
  render();
  ASSERT_EQ(firstDifference(), "");
  const std::vector<Change> changes = {
      {"both glows fade",
       [](Node& r) {
         for (const auto& card : r.findPath("cards")->children()) {
           card->childByName("glow")->setAlpha(0.6);
         }
       }},
      {"one glow moves past its card",
       [](Node& r) { r.findPath("cards")->childAt(0)->childByName("glow")->setX(40); }},
      {"a card moves by half a pixel", [](Node& r) { r.findPath("cards")->childAt(1)->setX(60); }},
      {"a translucent panel over both",
       [](Node& r) { r.addChild(panel("veil", 30, 70, 0x00FF00, 0.5)); }},
      {"the backdrop goes", [](Node& r) { r.findPath("backdrop")->setVisible(false); }},
      {"both glows fade again",
       [](Node& r) {
         for (const auto& card : r.findPath("cards")->children()) {
           card->childByName("glow")->setAlpha(0.9);
         }
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.apply(*root);
    render();
    EXPECT_EQ(firstDifference(), "");
  }
  // The last change, both glows over the second card: its inside is copied (whole, it would
  // blend), so nothing under it is cleared or drawn.
  EXPECT_GE(tracked.lastFrame().copied, 1u);
}

TEST_F(CompositorDamage, AWideRasterKeepsTheFramesSizeAndIsCutAgainWhenMovedFar) {
  auto wide = root->addChild(Node::create("wide"));
  wide->graphics().beginFill(0xFF0000);
  wide->graphics().drawRect(0, 0, 1000, 160);
  wide->graphics().beginFill(0x0000FF);
  wide->graphics().drawRect(1000, 0, 1000, 160);
  render();
  ASSERT_EQ(firstDifference(), "");
  const RasterCache& raster = *wide->rasterCache();
  EXPECT_FALSE(raster.whole());
  EXPECT_LE(raster.width(), kWidth + 2 * 64) << "the frame and a margin, not 2000";
  EXPECT_EQ(trackedFrame.pixel(100, 50), test::kRed);

  wide->setX(-30);  // within the margin
  render();
  EXPECT_EQ(tracked.lastFrame().rasterised, 0u);
  EXPECT_EQ(firstDifference(), "");

  wide->setX(-900);
  render();
  EXPECT_EQ(tracked.lastFrame().rasterised, 1u);
  EXPECT_EQ(firstDifference(), "");
  EXPECT_EQ(trackedFrame.pixel(50, 50), test::kRed);
  EXPECT_EQ(trackedFrame.pixel(150, 50), 0xFF0000FFu);

  wide->setRotation(1);  // a transformed raster is kept whole
  render();
  EXPECT_TRUE(raster.whole());
  EXPECT_EQ(firstDifference(), "");
}

// A screen taken out of the tree keeps its nodes but, after a while, not their pixels; nodes in
// the tree keep theirs, hidden ones and a clip's timeline children between their frames too.
// The screen put back is drawn again, to the full frame's pixels.
TEST_F(CompositorDamage, RastersOfNodesLongOutOfTheTreeGoAndComeBackWithTheirNodes) {
  auto cells = Clip::create("cells");
  cells->setPosition(10, 100);
  auto first = panel("first", 0, 0, 0x80FF80, 1);
  auto second = panel("second", 0, 0, 0xFF8080, 1);
  cells->addFrame({"", {ChildState{first}}});
  cells->addFrame({"", {ChildState{second}}});
  root->addChild(cells);
  cells->gotoAndStop(2);
  render();
  cells->gotoAndStop(1);  // `second` waits out of the clip for its frame
  at("left/b").setVisible(false);
  const Node::Ptr right = root->removeChild(at("right"));
  render();

  const auto rendersUntilReleased = [&] {
    for (int frames = 1; frames <= 1000; ++frames) {
      render();
      if (tracked.lastFrame().released > 0) {
        return frames;
      }
    }
    return 0;
  };
  const int frames = rendersUntilReleased();
  EXPECT_GE(frames, static_cast<int>(RasterSweep::kFramesOut));
  EXPECT_LE(frames, static_cast<int>(RasterSweep::kFramesOut) + 2);
  render();
  EXPECT_EQ(right->findPath("c")->rasterCache(), nullptr);
  EXPECT_EQ(right->findPath("d")->rasterCache(), nullptr);
  EXPECT_NE(at("left/a").rasterCache(), nullptr) << "in the tree";
  EXPECT_NE(at("left/b").rasterCache(), nullptr) << "hidden in the tree";
  EXPECT_NE(second->rasterCache(), nullptr) << "waiting for its frame";

  root->addChildAt(right, 3);
  cells->gotoAndStop(2);
  render();
  EXPECT_NE(right->findPath("c")->rasterCache(), nullptr);
  EXPECT_EQ(firstDifference(), "");
}

}  // namespace
}  // namespace quintara::runtime
