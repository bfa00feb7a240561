// A reel cell on the real art: the theme's symbol set, the frame rule of the symbol ids, and the
// highlight that runs until it is hidden or the symbol changes.
#include "game/view/slotMachine/slotShell/SlotShell.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "game/model/SpinResult.h"

#include "runtime/Clip.h"
#include "tests/game/view/slotMachine/ReelTestSupport.h"

namespace quintara::game {
namespace {

TEST(SlotShellThemeTest, EachTierHasItsSymbolSet) {
  struct Case {
    int slotsId;
    std::string_view theme;
    std::string_view set;
  };
  for (const Case& c :
       {Case{1, SlotShell::COMMONER, "zSlotAll"}, Case{2, SlotShell::NOBLE, "zSlotAllNoble"},
        Case{3, SlotShell::ROYAL, "zSlotAllRoyal"}, Case{0, SlotShell::COMMONER, "zSlotAll"}}) {
    EXPECT_EQ(SlotShell::themeForSlotsId(c.slotsId), c.theme) << c.slotsId;
    EXPECT_EQ(SlotShell::symbolSetFor(c.theme), c.set) << c.slotsId;
  }
  EXPECT_EQ(SlotShell::symbolSetFor("unknown"), "zSlotAll");
}

class SlotShellTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      reels.h.loop().advance(reels.h.loop().nextFrameAt() - reels.h.loop().now());
    }
  }
  testing::ReelHarness reels;
};

TEST_F(SlotShellTest, ShowsTheThemesSetWithSymbolIdOnIconFrameIdPlusOne) {
  for (const auto theme : {SlotShell::COMMONER, SlotShell::NOBLE, SlotShell::ROYAL}) {
    auto shell = std::make_shared<SlotShell>(theme);
    EXPECT_EQ(shell->symbolClip().name(), SlotShell::symbolSetFor(theme));
    for (int id = 0; id <= 6; ++id) {
      shell->setId(id);
      EXPECT_EQ(shell->id(), id);
      EXPECT_EQ(shell->iconClip().currentFrame(), id + 1);
      EXPECT_FALSE(shell->iconClip().playing());
      EXPECT_EQ(shell->symbolClip().currentFrame(), 1);
    }
  }
}

// The hub takes only symbols of the set; a cell told another id keeps what it shows rather than
// computing a frame past the end of int.
TEST_F(SlotShellTest, EachTiersArtHoldsTheSetAndAnIdOutsideItChangesNothing) {
  for (const auto theme : {SlotShell::COMMONER, SlotShell::NOBLE, SlotShell::ROYAL}) {
    auto shell = std::make_shared<SlotShell>(theme);
    EXPECT_EQ(shell->iconClip().totalFrames(), SpinResult::SYMBOL_COUNT) << theme;
    shell->setId(3);
    shell->showTwinkle();
    for (const int id : {SpinResult::SYMBOL_COUNT, -1, std::numeric_limits<int>::max(),
                         std::numeric_limits<int>::min()}) {
      shell->setId(id);
      EXPECT_EQ(shell->id(), 3) << id;
      EXPECT_EQ(shell->iconClip().currentFrame(), 4) << id;
      EXPECT_TRUE(shell->twinkling()) << id;
    }
  }
}

TEST_F(SlotShellTest, TheHighlightRunsAndRepeatsUntilHiddenOrTheSymbolChanges) {
  auto shell = std::make_shared<SlotShell>(SlotShell::NOBLE);
  reels.h.stage().addChild(shell);
  shell->setId(4);
  frames(3);
  EXPECT_EQ(shell->symbolClip().currentFrame(), 1);  // still until asked

  shell->showTwinkle();
  frames(3);
  EXPECT_TRUE(shell->twinkling());
  EXPECT_EQ(shell->symbolClip().currentFrame(), 4);
  frames(shell->symbolClip().totalFrames());  // round the whole timeline and on
  EXPECT_TRUE(shell->twinkling());
  EXPECT_EQ(shell->symbolClip().currentFrame(), 4);
  EXPECT_EQ(shell->iconClip().currentFrame(), 5);  // the symbol stays while it twinkles

  shell->hideTwinkle();
  frames(2);
  EXPECT_FALSE(shell->twinkling());
  EXPECT_EQ(shell->symbolClip().currentFrame(), 1);

  shell->showTwinkle();
  frames(2);
  shell->setId(2);  // a new symbol ends the highlight
  frames(2);
  EXPECT_FALSE(shell->twinkling());
  EXPECT_EQ(shell->symbolClip().currentFrame(), 1);
  EXPECT_EQ(shell->iconClip().currentFrame(), 3);
}

TEST_F(SlotShellTest, ArtWithoutTheSetOrItsIconsIsRefused) {
  auto& symbols = reels.h.runtime().symbols();
  symbols.registerSymbol("zSlotAllNoble", [](runtime::SymbolLibrary&) { return nullptr; });
  symbols.registerSymbol("zSlotAllRoyal",
                         [](runtime::SymbolLibrary&) { return runtime::Clip::create(); });
  EXPECT_THROW(SlotShell{SlotShell::NOBLE}, std::logic_error);
  EXPECT_THROW(SlotShell{SlotShell::ROYAL}, std::logic_error);
}

}  // namespace
}  // namespace quintara::game
