// The machine container's art against what the machine code and the server rely on: the named
// parts, the tier frames sized for the reels, and pay-line drawings that cross exactly the
// cells of the server's pay lines.
#include "art/machine/MachineContainerArt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "art/machine/MachineGeometry.h"
#include "art/machine/PayLineArt.h"
#include "runtime/Clip.h"
#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/TextField.h"
#include "server/slot/PayLines.h"

namespace quintara::art {
namespace {

using runtime::Clip;
using runtime::Node;
using runtime::TextField;
using G = MachineGeometry;

constexpr std::uint32_t kBackdrop = 0xFF000000u;

class MachineContainerArtTest : public ::testing::Test {
 protected:
  MachineContainerArtTest() {
    registerMachineContainerArt(library);
    machine = library.create(MachineContainerSymbols::kMachineContainer);
  }

  // Draws `root` alone at scale 1 on a black frame the size of the machine.
  runtime::FrameBuffer render(Node& root) {
    runtime::FrameBuffer frame(static_cast<int>(G::kFrameWidth), static_cast<int>(G::kFrameHeight));
    runtime::Compositor compositor;
    compositor.render(root, frame, kBackdrop);
    return frame;
  }

  runtime::SymbolLibrary library;
  Node::Ptr machine;
};

TEST_F(MachineContainerArtTest, HasEveryPartTheMachineReadsByName) {
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->name(), "zMachineContainer");

  auto background = machine->childAs<Clip>("background");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->totalFrames(), 3);
  EXPECT_EQ(background->frameOfLabel("commoner"), 1);
  EXPECT_EQ(background->frameOfLabel("noble"), 2);
  EXPECT_EQ(background->frameOfLabel("royal"), 3);

  auto lines = machine->childByName("lineMC");
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->numChildren(), 20u);
  EXPECT_FALSE(lines->mouseEnabled());
  EXPECT_FALSE(lines->mouseChildren());

  auto counter = machine->childByName("countFreeSpinIcon");
  ASSERT_NE(counter, nullptr);
  EXPECT_NE(counter->childAs<TextField>("freeSpinNumber"), nullptr);

  auto coins = machine->childAs<Clip>("moneyEffect");
  ASSERT_NE(coins, nullptr);
  EXPECT_GT(coins->totalFrames(), 1);
  EXPECT_FALSE(coins->mouseEnabled());

  for (const char* amount : {"moneyTextEffect", "jackpotMoneyTextEffect"}) {
    SCOPED_TRACE(amount);
    auto holder = machine->childByName(amount);
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->childAs<TextField>("moneyTxt"), nullptr);
  }
}

TEST_F(MachineContainerArtTest, EachTierFrameSpansTheReelsWithEqualMarginsAndLooksItsOwn) {
  auto background = machine->childAs<Clip>("background");
  ASSERT_NE(background, nullptr);
  const double reelsRight = G::reelX(4) + G::kCellWidth;
  std::set<std::uint32_t> pillarColours;
  std::set<std::uint32_t> gapColours;
  for (const char* tier : {"commoner", "noble", "royal"}) {
    SCOPED_TRACE(tier);
    background->gotoAndStop(tier);
    const runtime::Rect box = background->bounds(background.get());
    EXPECT_DOUBLE_EQ(box.x, 0);
    EXPECT_DOUBLE_EQ(box.y, 0);
    // The container centres itself by its width: the reels sit centred only with equal margins.
    EXPECT_DOUBLE_EQ(box.width - reelsRight, G::reelX(0));
    EXPECT_GE(box.height, G::kReelTop + 3 * G::kCellHeight);

    const runtime::FrameBuffer frame = render(*background);
    // Between the frame's edge and the pillar's groove, and in the gap between reels 1 and 2.
    pillarColours.insert(frame.pixel(8, 120));
    gapColours.insert(frame.pixel(static_cast<int>(G::reelX(1) + G::kCellWidth + 5), 236));
  }
  EXPECT_EQ(pillarColours.size(), 3u);
  EXPECT_EQ(gapColours.size(), 3u);
}

// Shown for the whole of free-spin mode: it hides no reel cell and no pay-line badge, and its
// number fits inside it.
TEST_F(MachineContainerArtTest, TheFreeSpinCounterStandsClearOfTheReelsAndTheLineBadges) {
  auto counter = machine->childByName("countFreeSpinIcon");
  ASSERT_NE(counter, nullptr);
  auto number = counter->childAs<TextField>("freeSpinNumber");
  ASSERT_NE(number, nullptr);
  number->setText("20");
  const runtime::Rect box = counter->bounds(machine.get());
  const runtime::Rect reels{G::reelX(0), G::kReelTop, G::reelX(4) + G::kCellWidth - G::reelX(0),
                            3 * G::kCellHeight};
  EXPECT_TRUE(box.intersected(reels).empty()) << box.x << ".." << box.right();
  EXPECT_GE(box.x, 0);
  EXPECT_GE(box.y, 0);
  const runtime::Rect text = number->bounds(machine.get());
  EXPECT_GE(number->boxWidth(), number->textWidth());
  EXPECT_TRUE(text.x >= box.x && text.y >= box.y && text.right() <= box.right() &&
              text.bottom() <= box.bottom());

  auto lines = machine->childByName("lineMC");
  ASSERT_NE(lines, nullptr);
  for (std::size_t line = 0; line < lines->numChildren(); ++line) {
    for (const char* side : {"leftBadge", "rightBadge"}) {
      const runtime::Rect badge = lines->childAt(line)->childByName(side)->bounds(machine.get());
      EXPECT_TRUE(badge.intersected(box).empty()) << "line " << line << " " << side;
      EXPECT_TRUE(badge.intersected(reels).empty()) << "line " << line << " " << side;
    }
  }
}

// Drawing n alone crosses, on each reel, the centre of the cell of the server's line n and of
// no other row; its stroke is its own colour, and both badges show its number.
TEST_F(MachineContainerArtTest, PayLineDrawingsCrossExactlyTheServersLines) {
  auto lines = machine->childByName("lineMC");
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->numChildren(), static_cast<std::size_t>(server::PayLines::kCount));
  std::set<std::uint32_t> strokeColours;
  for (int line = 0; line < server::PayLines::kCount; ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    for (std::size_t i = 0; i < lines->numChildren(); ++i) {
      lines->childAt(i)->setVisible(static_cast<int>(i) == line);
    }
    const runtime::FrameBuffer frame = render(*lines);
    for (int reel = 0; reel < server::kReelCount; ++reel) {
      for (int row = 0; row < server::kRowCount; ++row) {
        const std::uint32_t p = frame.pixel(static_cast<int>(G::cellCentreX(reel)),
                                            static_cast<int>(G::cellCentreY(row)));
        const bool onLine = server::PayLines::row(line, reel) == row;
        EXPECT_EQ(p != kBackdrop, onLine) << "reel " << reel << " row " << row;
        if (onLine) {
          EXPECT_EQ(p & 0xFFFFFFu, PayLineArt::colour(line)) << "reel " << reel;
        }
      }
    }
    strokeColours.insert(
        frame.pixel(static_cast<int>(G::cellCentreX(2)),
                    static_cast<int>(G::cellCentreY(server::PayLines::row(line, 2)))));

    const Node& drawing = *lines->childAt(static_cast<std::size_t>(line));
    int numbers = 0;
    for (const char* side : {"leftBadge", "rightBadge"}) {
      auto badge = drawing.childByName(side);
      ASSERT_NE(badge, nullptr) << side;
      auto number = badge->childAs<TextField>("number");
      ASSERT_NE(number, nullptr) << side;
      EXPECT_EQ(number->text(), std::to_string(line + 1)) << side;
      ++numbers;
    }
    EXPECT_EQ(numbers, 2);
  }
  EXPECT_EQ(strokeColours.size(), static_cast<std::size_t>(server::PayLines::kCount));
}

}  // namespace
}  // namespace quintara::art
