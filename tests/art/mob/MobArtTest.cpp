/*
 * Checks the mob game's art and sounds: the children looked up by name, the layout of the holes,
 * the timelines and the synthesised audio. The art tests create symbols from the fixture's
 * library, and the timeline ones stage a clip and step it frame by frame until it stops. Hole
 * positions are compared with MobScreenArt's own table, so the drawn markers and that table must
 * change together. The sound test needs neither library nor stage and runs without the fixture.
 */
#include "art/mob/MobArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/mob/MobScreenArt.h"
#include "art/mob/MobSoundArt.h"
#include "runtime/Clip.h"
#include "runtime/Clock.h"
#include "runtime/Loop.h"
#include "runtime/Stage.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/TextField.h"

namespace quintara::art {
namespace {

class MobArtTest : public ::testing::Test {
 protected:
  MobArtTest() { registerMobArt(library); }

  // Plays the clip on a stage from the label, frame by frame, until it stops (at most `limit`
  // frames); returns the frames it took.
  int playUntilStopped(const runtime::Clip::Ptr& clip, std::string_view label, int limit = 400) {
    stage->addChild(clip);
    clip->gotoAndPlay(label);
    int frames = 0;
    // A clip that misses its stop ends the loop at the limit and is then caught by the callers'
    // checks of the frame or label it rests on.
    while (clip->playing() && frames < limit) {
      stage->frame();
      ++frames;
    }
    return frames;
  }

  runtime::SymbolLibrary library;
  runtime::VirtualClock clock;
  runtime::Loop loop{clock, 60};
  std::shared_ptr<runtime::Stage> stage =
      std::make_shared<runtime::Stage>(loop, runtime::ScreenInfo{960, 640});
};

TEST_F(MobArtTest, EverySymbolHasTheChildrenTheGameReads) {
  // Builds the paths "_holeGuide/hole1" to "_holeGuide/hole13". The markers lie one level down, so
  // they are looked up with findPath and not with childByName like the entries in the table.
  std::vector<std::string> holes;
  for (int n = 1; n <= 13; ++n) {
    holes.push_back("_holeGuide/hole" + std::to_string(n));
  }
  const struct {
    const char* symbol;
    std::vector<std::string> fields;
    std::vector<std::string> parts;
  } symbols[] = {
      {"CommonerMobStartScreen", {"_multiplierDisplay"}, {"_startButton"}},
      {"CommonerMobGameplayScreen",
       {"_timeDisplay", "_smashDisplay", "_debugLabel"},
       {"_mobContainer", "_countDownDisplay"}},
      {"CommonerMobScorePopup",
       {"_messageDisplay", "_numMobDisplay", "_numSpecialMobDisplay", "_betPerMobDisplay",
        "_betPerSpecialMobDisplay", "_totalMobChipDisplay", "_totalSpecialMobChipDisplay",
        "_rewardDisplay", "_touchToContinue"},
       {}},
  };
  for (const auto& s : symbols) {
    SCOPED_TRACE(s.symbol);
    const auto root = library.create(s.symbol);
    ASSERT_NE(root, nullptr);
    for (const auto& field : s.fields) {
      EXPECT_NE(std::dynamic_pointer_cast<runtime::TextField>(root->childByName(field)), nullptr)
          << field;
    }
    for (const auto& part : s.parts) {
      EXPECT_NE(root->childByName(part), nullptr) << part;
    }
  }
  const auto board = library.create("CommonerMobGameplayScreen");
  for (const auto& hole : holes) {
    EXPECT_NE(board->findPath(hole), nullptr) << hole;
  }
  // The start screen is a temporary that is gone after this statement; the button stays valid
  // because the returned pointer shares its ownership.
  const auto button = std::dynamic_pointer_cast<runtime::Clip>(
      library.create("CommonerMobStartScreen")->childByName("_startButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->frameOfLabel("over").has_value());
  EXPECT_TRUE(button->frameOfLabel("disable").has_value());
}

TEST_F(MobArtTest, HolesShareTheMobContainersOriginAndTheirHitAreasFitTheGameArea) {
  const auto board = library.create("CommonerMobGameplayScreen");
  const auto guide = board->childByName("_holeGuide");
  const auto container = board->childByName("_mobContainer");
  // With the same origin in both nodes, a marker's coordinates in the guide name the same spot in
  // the mob container without conversion.
  EXPECT_EQ(guide->x(), container->x());
  EXPECT_EQ(guide->y(), container->y());
  EXPECT_EQ(guide->scaleX(), container->scaleX());
  const runtime::Rect area{0, 0, MobScreenArt::kWidth, MobScreenArt::kHeight};
  int overlapping = 0;
  std::vector<runtime::Rect> areas;
  for (int n = 1; n <= 13; ++n) {
    const auto marker = guide->childByName("hole" + std::to_string(n));
    // Hole names count from 1 and the table from 0, so hole1 is matched with entry 0 and hole13
    // with entry 12.
    EXPECT_EQ((runtime::Point{marker->x(), marker->y()}),
              MobScreenArt::holePositions()[static_cast<std::size_t>(n - 1)]);
    // The marker is not the centre of the box: the area reaches 63 left, 67 right, 88 up and 22
    // down. A marker at (200, 300) would give x from 137 to 267 and y from 212 to 322.
    const runtime::Rect hit{marker->x() - 63, marker->y() - 88, 130, 110};
    EXPECT_EQ(area.intersected(hit), hit) << "hole " << n;
    for (const runtime::Rect& other : areas) {
      // Each area is compared only with those before it, so a pair of holes is counted once.
      overlapping += hit.intersected(other).empty() ? 0 : 1;
    }
    areas.push_back(hit);
  }
  // Neighbouring rows overlap a little; the nearer rows have the higher numbers.
  EXPECT_GT(overlapping, 0);
  // Compares each hole with the next one; equal heights are allowed, as holes in the same row
  // share them.
  for (int n = 1; n < 13; ++n) {
    EXPECT_LE(MobScreenArt::holePositions()[static_cast<std::size_t>(n - 1)].y,
              MobScreenArt::holePositions()[static_cast<std::size_t>(n)].y);
  }
}

TEST_F(MobArtTest, MobTimelinesRunShowShowedHideHidedAndHitHittedAndStopAtTheirEnds) {
  for (const char* symbol : {"CommonerMobRendererDesign", "CommonerSpecialMobRendererDesign"}) {
    SCOPED_TRACE(symbol);
    const auto mob = library.createAs<runtime::Clip>(symbol);
    ASSERT_NE(mob, nullptr);
    EXPECT_FALSE(mob->playing());
    std::vector<int> frames;
    // The order of this list fixes the indices used below: frames[0] is "show", [1] "showed", [2]
    // "hide", [3] "hided", and the last two are "hit" and "hitted".
    for (const char* label : {"show", "showed", "hide", "hided", "hit", "hitted"}) {
      const auto frame = mob->frameOfLabel(label);
      ASSERT_TRUE(frame.has_value()) << label;
      frames.push_back(*frame);
    }
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    // Nothing may follow "hitted", so the hit run ends on the timeline's last frame.
    EXPECT_EQ(frames.back(), mob->totalFrames());

    // A single run from "show" must pass through "showed" and "hide" without stopping and rest on
    // "hided".
    const int appearance = playUntilStopped(mob, "show");
    EXPECT_EQ(mob->currentFrameLabel(), "hided");
    // One stage frame advances the clip by one frame, so the count equals the distance between
    // labels: with "show" on frame 1 and "hided" on frame 61 it would be 60.
    EXPECT_EQ(appearance, frames[3] - frames[0]);
    // At the loop's 60 frames a second, 30 frames are the half second.
    EXPECT_GE(frames[2] - frames[1], 30) << "up for half a second at least";
    // Jumps straight to the hit section, which has to play on its own after the appearance has
    // already stopped.
    playUntilStopped(mob, "hit");
    EXPECT_EQ(mob->currentFrameLabel(), "hitted");
    // Gone on both ends.
    EXPECT_EQ(mob->numChildren(), 0u);
  }
}

TEST_F(MobArtTest, HammerFliesOnFrameOneAndLeavesFromRunToAnEmptyLastFrame) {
  const auto hammer = library.createAs<runtime::Clip>("Harmer");
  ASSERT_NE(hammer, nullptr);
  EXPECT_EQ(hammer->currentFrame(), 1);
  EXPECT_FALSE(hammer->playing());
  // A width above zero shows that something is drawn on the first frame, in contrast to the last
  // one, which must hold no children.
  EXPECT_GT(hammer->width(), 0);
  ASSERT_TRUE(hammer->frameOfLabel("run").has_value());
  // "run" has to start after frame 1, otherwise the resting hammer would already be part of its
  // exit.
  EXPECT_GT(*hammer->frameOfLabel("run"), 1);
  playUntilStopped(hammer, "run");
  EXPECT_EQ(hammer->currentFrame(), hammer->totalFrames());
  EXPECT_EQ(hammer->numChildren(), 0u);
}

TEST_F(MobArtTest, CountdownShowsThreeFramesAndRestsOnTheFirst) {
  const auto countdown = std::dynamic_pointer_cast<runtime::Clip>(
      library.create("CommonerMobGameplayScreen")->childByName("_countDownDisplay"));
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->totalFrames(), 3);
  // The clip must not advance by itself: it stays on this frame until something moves it.
  EXPECT_EQ(countdown->currentFrame(), 1);
  EXPECT_FALSE(countdown->playing());
}

TEST(MobSoundArtTest, SynthesisesTheFourMobSoundsTheSameEachTime) {
  const auto sounds = synthesiseMobSounds();
  for (const char* asset : {"MobThemeMusic", "HitMob", "MobHitted1", "MobHitted2"}) {
    SCOPED_TRACE(asset);
    const auto found = sounds.find(asset);
    // Has to end the test on failure, because the lines below dereference the iterator.
    ASSERT_NE(found, sounds.end());
    EXPECT_EQ(found->second.sampleRate, 44100);
    EXPECT_EQ(found->second.channels, 2);
    EXPECT_GT(found->second.frames(), 0u);
    // A buffer of the right length could still be silent, so at least one sample must differ from
    // zero.
    EXPECT_TRUE(std::any_of(found->second.samples.begin(), found->second.samples.end(),
                            [](std::int16_t v) { return v != 0; }));
  }
  // Together with the four lookups above, this count rules out any extra sound in the map.
  EXPECT_EQ(sounds.size(), 4u);
  EXPECT_GE(sounds.at("MobThemeMusic").durationMs(), 10000) << "the theme outlasts the start";
  // Synthesises everything a second time and compares one sound sample by sample, so a generator
  // that varied from call to call would show up here.
  EXPECT_EQ(synthesiseMobSounds().at("MobHitted2").samples, sounds.at("MobHitted2").samples);
}

}  // namespace
}  // namespace quintara::art
