/*
 * Builds the gift symbols by name from a library and checks what they must offer: named children,
 * exact bounds, and timelines that stop on the expected labels. Layout checks create a node and
 * read it off the stage, while timeline checks put it on a stage and step it with stage->frame()
 * until it stops playing. The fixture is rebuilt for each test, so a clip moved or staged by one
 * test cannot affect the next.
 */
#include "art/gift/GiftArt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/Clock.h"
#include "runtime/Loop.h"
#include "runtime/Stage.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/TextField.h"

namespace quintara::art {
namespace {

class GiftArtTest : public ::testing::Test {
 protected:
  GiftArtTest() { registerGiftArt(library); }

  // A missing symbol is recorded as a failure here, but the null pointer is still returned because
  // EXPECT_NE does not end the test. Callers therefore assert on the result before they
  // dereference it.
  runtime::Clip::Ptr clip(std::string_view symbol) {
    auto made = library.createAs<runtime::Clip>(symbol);
    EXPECT_NE(made, nullptr) << symbol;
    return made;
  }

  // Plays the clip on the stage (put there if it is not) from the label until it stops;
  // returns the frames it took (the limit when it never stops).
  int playUntilStopped(const runtime::Clip::Ptr& target, std::string_view label, int limit = 300) {
    // The money effect is already on the stage when it comes here for its second turn, so only a
    // clip that is not yet staged is added.
    if (!target->onStage()) {
      stage->addChild(target);
    }
    target->gotoAndPlay(label);
    int frames = 0;
    // The limit keeps a clip that never stops from hanging the test. Such a clip returns 300 by
    // default, which then fails the callers' check for fewer than 60 frames.
    while (target->playing() && frames < limit) {
      stage->frame();
      ++frames;
    }
    return frames;
  }

  runtime::SymbolLibrary library;
  runtime::VirtualClock clock;
  // Members are initialised in declaration order: the loop takes the clock and the stage takes the
  // loop, so these three must stay in this order.
  runtime::Loop loop{clock, 60};
  std::shared_ptr<runtime::Stage> stage =
      std::make_shared<runtime::Stage>(loop, runtime::ScreenInfo{960, 640});
};

TEST_F(GiftArtTest, EverySymbolHasTheChildrenTheGameReads) {
  // Entries in fields must be text fields, while entries in parts only have to exist. A slash
  // steps into a child, so "_moneySprite/bg" is the bg inside _moneySprite.
  const struct {
    const char* symbol;
    std::vector<std::string> fields;
    std::vector<std::string> parts;
  } symbols[] = {
      {"CommonerGifStartScreen", {"_multiplierDisplay"}, {}},
      {"CommonerGiftGameplayScreen", {"_multiplierDisplay", "_picksDisplay"}, {}},
      {"CommonerGiftTotalWonPopup", {"_chipDisplay"}, {}},
      {"CommonerGiftMoneyEffect",
       {"_moneySprite/moneyDisplay", "_moneyBonusSprite/moneyDisplay"},
       {"_moneySprite/bg", "_moneyBonusSprite/bg"}},
      {"CommonerGiftLuckPopup",
       {},
       {"_giftSpecial1", "_giftSpecial2", "_giftSpecial3", "_giftSpecial4", "_giftSpecial5"}},
  };
  for (const auto& s : symbols) {
    const runtime::Node::Ptr node = library.create(s.symbol);
    ASSERT_NE(node, nullptr) << s.symbol;
    for (const std::string& field : s.fields) {
      // The cast gives null both for a missing child and for a child of another type, so one check
      // covers both cases.
      EXPECT_NE(std::dynamic_pointer_cast<runtime::TextField>(node->findPath(field)), nullptr)
          << s.symbol << " " << field;
    }
    for (const std::string& part : s.parts) {
      EXPECT_NE(node->findPath(part), nullptr) << s.symbol << " " << part;
    }
  }
}

TEST_F(GiftArtTest, ScreensAndPopupsCoverTheirAreas) {
  for (const char* symbol : {"CommonerGifStartScreen", "CommonerGiftGameplayScreen"}) {
    const runtime::Node::Ptr screen = library.create(symbol);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->bounds(screen.get()), (runtime::Rect{0, 0, 960, 473})) << symbol;
  }
  // The popups cover what they are laid over: the luck popup the gift area around its centre,
  // the total-won popup the whole game area around (480, 236).
  const runtime::Node::Ptr luck = library.create("CommonerGiftLuckPopup");
  // The origin is the popup's centre: -345 + 690 / 2 = 0 across and -225 + 450 / 2 = 0 down.
  EXPECT_EQ(luck->bounds(luck.get()), (runtime::Rect{-345, -225, 690, 450}));
  const runtime::Node::Ptr total = library.create("CommonerGiftTotalWonPopup");
  // The odd height cannot be split evenly in whole units, so the box runs from -236 to 237 around
  // the origin.
  EXPECT_EQ(total->bounds(total.get()), (runtime::Rect{-480, -236, 960, 473}));
}

TEST_F(GiftArtTest, ATileMeasures110By84CentredInBothLooks) {
  const auto tile = clip("CommonerGiftTile");
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->playing());
  EXPECT_EQ(tile->currentFrame(), 1);
  EXPECT_EQ(tile->bounds(tile.get()), (runtime::Rect{-55, -42, 110, 84}));
  // The second look must keep the same box, otherwise a tile would change size or shift when it is
  // selected.
  tile->gotoAndStop("selected");
  EXPECT_EQ(tile->currentFrameLabel(), "selected");
  EXPECT_EQ(tile->bounds(tile.get()), (runtime::Rect{-55, -42, 110, 84}));
}

TEST_F(GiftArtTest, AGiftPictureOpensFromShowAndStopsOnShowed) {
  for (const char* symbol : {"CommonerGiftChipRendererDesign", "CommonerGiftKeyRendererDesign",
                             "CommonerGiftLuckRendererDesign"}) {
    const auto picture = clip(symbol);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frameAt(1).label, "show") << symbol;
    const int frames = playUntilStopped(picture, "show");
    EXPECT_LT(frames, 60) << symbol;  // well under a second
    EXPECT_EQ(picture->currentFrameLabel(), "showed") << symbol;
    // Opened, the picture stays inside its tile.
    const runtime::Rect shown = picture->bounds(picture.get());
    EXPECT_LE(shown.width, 110) << symbol;
    EXPECT_LE(shown.height, 110) << symbol;
  }
}

TEST_F(GiftArtTest, AnAmountStopsOnEachTurnAndShowsTheSecondOnlyFromTurnTwo) {
  const auto effect = clip("CommonerGiftMoneyEffect");
  ASSERT_NE(effect, nullptr);
  const runtime::Node::Ptr bonus = effect->findPath("_moneyBonusSprite");
  stage->addChild(effect);
  int frames = 0;
  // The first turn is stepped by hand instead of through playUntilStopped, because the bonus
  // amount has to be checked as hidden before each step. The clip also plays from its creation
  // here, without a jump to a label.
  while (effect->playing() && frames < 300) {
    EXPECT_FALSE(bonus->visible()) << "frame " << effect->currentFrame();
    stage->frame();
    ++frames;
  }
  EXPECT_EQ(effect->currentFrameLabel(), "turn1Finish");
  EXPECT_LT(playUntilStopped(effect, "turn2"), 60);
  EXPECT_EQ(effect->currentFrameLabel(), "turn2Finish");
  EXPECT_TRUE(bonus->visible());
  EXPECT_FALSE(effect->findPath("_moneySprite")->visible());
}

TEST_F(GiftArtTest, TheSpecialsWaitThenZoomOrFadeAndStop) {
  const runtime::Node::Ptr popup = library.create("CommonerGiftLuckPopup");
  ASSERT_NE(popup, nullptr);
  stage->addChild(popup);
  std::vector<runtime::Rect> places;
  for (int n = 1; n <= 5; ++n) {
    const auto special = popup->childAs<runtime::Clip>("_giftSpecial" + std::to_string(n));
    ASSERT_NE(special, nullptr);
    // Measured in the popup's coordinates, since boxes in each special's own space could not be
    // compared with one another.
    places.push_back(special->bounds(popup.get()));
    // n counts from 1 and places from 0, so for n = 2 the right edge of places[0] is compared with
    // the left edge of places[1].
    if (n > 1) {
      // Side by side without overlapping, so one press chooses one.
      EXPECT_LT(places[n - 2].right(), places[n - 1].x);
    }
  }
  // One step on the stage exposes a special that starts by itself: it would be playing or have
  // left frame 1.
  stage->frame();
  const auto first = popup->childAs<runtime::Clip>("_giftSpecial1");
  EXPECT_FALSE(first->playing());
  EXPECT_EQ(first->currentFrame(), 1);
  // Both runs use the same clip, so "fade" starts from wherever "zoom" ended and must work after
  // an earlier run has stopped.
  for (const char* label : {"zoom", "fade"}) {
    const auto special = popup->childAs<runtime::Clip>("_giftSpecial2");
    const int frames = playUntilStopped(special, label);
    EXPECT_LT(frames, 60) << label;
    EXPECT_EQ(special->currentLabel(), label);
  }
}

}  // namespace
}  // namespace quintara::art
