/*
 * Drives the gameplay screen frame by frame through its whole life: a countdown of 180 frames,
 * 1800 frames of play, then the score popup that waits for a closing press. Mobs move between two
 * pools and the board, where each takes a free hole, and a touch or the hammer marks them as hit
 * and raises the counts. Most checks stop one frame before a boundary, then step across it, so an
 * error of a single frame fails. The clock only moves forward, so the steps within a test must
 * stay in order.
 */
#include "game/mini/mob/MobGameplayScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>

#include "game/mini/MiniSoundManager.h"
#include "game/mini/mob/ScorePopup.h"
#include "runtime/TextField.h"
#include "support/AllocationCounter.h"
#include "tests/game/mini/mob/MobGameFixture.h"

namespace quintara::game {
namespace {

using testing::MobGameFixture;

// Frames in one second of the game's clock, so seconds * kFps is the first frame of that second
// and one less is the last frame before it.
constexpr int kFps = 60;

class MobGameplayScreenTest : public ::testing::Test {
 protected:
  // Pictures the frame adds to the mob container (a re-stacked picture is not added again).
  int addedDuringNextFrame() {
    int added = 0;
    runtime::Node& container = *f.screen().mobContainer();
    auto counting = container.subscribe(runtime::Event::ADDED, [&](runtime::Event& event) {
      const auto* node = dynamic_cast<runtime::Node*>(event.target());
      // The parent test counts direct children of the container and leaves out nodes added deeper
      // down, inside a picture.
      added += node != nullptr && node->parent() == &container ? 1 : 0;
    });
    f.harness.frames(1);
    return added;
  }

  // A mob on the board that no touch has hit yet and that stands at `label` of its timeline.
  std::shared_ptr<MobUI> mobAt(std::string_view label) {
    std::shared_ptr<MobUI> found;
    // The board is looked at before any frame is stepped, so a mob already at the label is
    // returned at once. Otherwise up to 600 frames of play pass, ten seconds of the clock, and the
    // result is null if none turned up, which is why callers assert on it.
    f.framesUntil([&] {
      for (const auto& mob : f.screen().board()) {
        if (!mob->isHit() && MobGameFixture::picture(*mob).currentLabel() == label) {
          found = mob;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  MobGameFixture f;
};

TEST_F(MobGameplayScreenTest, CountsDownThreeSecondsThenPlaysWithThirtyOnTheClock) {
  MobGameplayScreen& screen = f.start(10);
  const runtime::Clip& countdown = *screen.countDownDisplay();
  EXPECT_EQ(screen.timeDisplay()->text(), "");
  // Frame n of the countdown shows the countdown's frame floor(n / 60) + 1.
  const struct {
    int frame;
    int shown;
  } steps[] = {{1, 1}, {59, 1}, {60, 2}, {119, 2}, {120, 3}, {179, 3}};
  int at = 0;
  for (const auto& step : steps) {
    // Steps by the difference, since the table holds absolute frames: from 1 to 59 is 58 frames.
    f.harness.frames(step.frame - at);
    at = step.frame;
    SCOPED_TRACE(step.frame);
    EXPECT_TRUE(screen.countingDown());
    EXPECT_EQ(countdown.currentFrame(), step.shown);
    EXPECT_TRUE(countdown.visible());
    EXPECT_TRUE(screen.board().empty());
  }
  // The 180th frame ends the countdown and is already frame 0 of play, with the board filled.
  f.harness.frames(1);
  EXPECT_FALSE(screen.countingDown());
  EXPECT_FALSE(countdown.visible());
  EXPECT_EQ(screen.frameCount(), 0);
  EXPECT_EQ(screen.timeDisplay()->text(), "30");
  EXPECT_EQ(screen.board().size(), 9u);
}

// Each mob that comes onto the board is a special one with chance 0.15. Over the mobs of a
// few whole games (the runtime's random, seeded, so the count is the same each run) the share
// lies close to it: a threshold of 0.80 or 0.90 in place of 0.85 falls outside.
TEST(MobSpecialShare, AboutFifteenInAHundredMobsThatComeOntoTheBoardAreSpecial) {
  int ordinary = 0;
  int special = 0;
  for (int game = 0; game < 12; ++game) {
    MobGameFixture f;
    f.harness.runtime().random().seed(static_cast<std::uint32_t>(100 + game));
    MobGameplayScreen& screen = f.start(10);
    // Holds the mobs seen on the previous frame. One that went back to a pool and returns later is
    // missing from this set in between, so it counts as a new arrival although the object is the
    // same.
    std::set<const MobUI*> onBoard;
    // The game counts as running during the countdown too, so this loop goes from the start button
    // to the end of play.
    while (screen.gameRunning()) {
      f.harness.frames(1);
      std::set<const MobUI*> now;
      for (const auto& mob : screen.board()) {
        now.insert(mob.get());
        if (!onBoard.contains(mob.get())) {
          ++(mob->type() == MobUI::SPECIAL_MOB ? special : ordinary);
        }
      }
      onBoard = std::move(now);
    }
  }
  const int placed = ordinary + special;
  // The sample has to be large for the tolerance to mean something: with 3000 mobs the standard
  // deviation of the share is about 0.0065, so 0.025 is nearly four of them, while shares of 0.10
  // and 0.20 lie 0.05 away.
  ASSERT_GT(placed, 3000);
  const double share = static_cast<double>(special) / placed;
  EXPECT_NEAR(share, 0.15, 0.025) << special << " special of " << placed;
}

TEST_F(MobGameplayScreenTest, BoardHoldsNineThenElevenFromTenSecondsThenThirteenFromTwenty) {
  MobGameplayScreen& screen = f.start(10);
  // During the countdown frameCount counts the countdown's own frames, so this stops at 179 and
  // the next frame is the first of play.
  while (screen.countingDown() && screen.frameCount() < 3 * kFps - 1) {
    f.harness.frames(1);
  }
  ASSERT_TRUE(screen.countingDown());
  EXPECT_EQ(addedDuringNextFrame(), 9) << "the first game frame fills the board at once";
  EXPECT_EQ(screen.boardSize(), 9);

  for (const int seconds : {10, 20}) {
    SCOPED_TRACE(seconds);
    const int grown = seconds == 10 ? 11 : 13;
    f.toGameFrame(seconds * kFps - 1);
    EXPECT_EQ(screen.boardSize(), grown - 2);
    const std::size_t before = screen.board().size();
    // The frame must fill the holes left empty earlier as well as the two new places: with 8 mobs
    // before frame 600, it adds 3 to reach 11.
    EXPECT_EQ(before + static_cast<std::size_t>(addedDuringNextFrame()),
              static_cast<std::size_t>(grown));
    EXPECT_EQ(screen.boardSize(), grown);
  }
  // There are 13 holes, and each is either free or holds one mob.
  EXPECT_TRUE(screen.freeHoles().size() + screen.board().size() == 13);

  // The board stays in hole order, each hole once, and its pictures stack the same way.
  f.harness.frames(1);
  std::vector<int> holes;
  for (const auto& mob : screen.board()) {
    holes.push_back(mob->id());
  }
  EXPECT_TRUE(std::is_sorted(holes.begin(), holes.end()));
  EXPECT_EQ(std::set<int>(holes.begin(), holes.end()).size(), holes.size());
  // Written as i + 1 < size because size() - 1 would wrap round on an empty board. A higher child
  // index is drawn later, so a mob in a higher hole covers one in a lower hole.
  for (std::size_t i = 0; i + 1 < screen.board().size(); ++i) {
    const auto& container = *screen.mobContainer();
    EXPECT_LT(container.childIndex(*screen.board()[i]->renderer()->picture()).value(),
              container.childIndex(*screen.board()[i + 1]->renderer()->picture()).value());
  }
  // A placed mob stands at its hole's marker.
  for (const auto& mob : screen.board()) {
    const runtime::Node& marker = *screen.holeMarker(mob->id());
    EXPECT_EQ(mob->renderer()->picture()->x(), marker.x());
    EXPECT_EQ(mob->renderer()->picture()->y(), marker.y());
  }
}

TEST_F(MobGameplayScreenTest, HammerWaitsBeyondTheEdgeDuringSeconds8_16_24ThenFliesAcross) {
  MobGameplayScreen& screen = f.start(10);
  const runtime::Clip& hammer = *screen.hammer();
  f.toGameFrame(8 * kFps - 1);
  EXPECT_EQ(hammer.parent(), nullptr);
  EXPECT_FALSE(screen.hammerMoving());

  for (const int seconds : {8, 16, 24}) {
    SCOPED_TRACE(seconds);
    // On the first pass the game already stands at frame 479, so this steps nothing. Later passes
    // run on from wherever the last flight ended.
    f.toGameFrame(seconds * kFps - 1);
    EXPECT_FALSE(screen.hammerMoving());
    f.harness.frames(1);
    ASSERT_EQ(hammer.parent(), &screen);
    EXPECT_TRUE(screen.hammerMoving());
    EXPECT_EQ(hammer.currentFrame(), 1);
    const double width = hammer.width();
    // The hammer is put just outside the right edge of the 960 wide stage, less one step of 20.
    const double waiting = 960 + width - 20;
    EXPECT_DOUBLE_EQ(hammer.x(), waiting);
    f.toGameFrame((seconds + 1) * kFps - 1);
    EXPECT_DOUBLE_EQ(hammer.x(), waiting) << "re-armed on every frame of the second";
    f.harness.frames(1);
    const double x = waiting - 20;
    EXPECT_DOUBLE_EQ(hammer.x(), x);
    // The path is a sine wave around the middle of the 473 high area, 120 up and down, repeating
    // every 1080 in x. The height follows from the x reached after the step.
    EXPECT_NEAR(hammer.y(), 473 / 2.0 + 120 * std::sin(std::numbers::pi * x / 540), 1e-9);
    // Out at the left, it stops and plays its leaving animation.
    ASSERT_TRUE(f.framesUntil([&] { return !screen.hammerMoving(); }, 2 * kFps));
    EXPECT_LE(hammer.x(), -width / 2);
    EXPECT_EQ(hammer.currentLabel(), "run");
  }
}

TEST_F(MobGameplayScreenTest, FinishesAtThirtySecondsAndClosesOnlyOnAPressFrom3000msAfterThePopup) {
  MobGameplayScreen& screen = f.start(10);
  // Frame 1799 is the last of play: 30 - floor(1799 / 60) = 1 second is still shown.
  f.toGameFrame(30 * kFps - 1);
  EXPECT_TRUE(f.finishes.empty());
  EXPECT_EQ(screen.timeDisplay()->text(), "1");
  EXPECT_TRUE(screen.gameRunning());

  f.harness.frames(1);
  EXPECT_EQ(f.finishes, std::vector<std::int64_t>{0});
  EXPECT_EQ(screen.timeDisplay()->text(), "0");
  EXPECT_FALSE(screen.gameRunning());
  EXPECT_TRUE(screen.board().empty());
  EXPECT_EQ(screen.freeHoles().size(), 13u);
  EXPECT_EQ(screen.mobContainer()->numChildren(), 0u);
  EXPECT_GE(screen.ordinaryPoolSize() + screen.specialPoolSize(), 12u);
  const ScorePopup& popup = *screen.scorePopup();
  ASSERT_EQ(popup.parent(), &screen);
  EXPECT_EQ(screen.childIndex(popup), screen.numChildren() - 1) << "on top";
  // The middle of the 960 by 473 area, with the half of 236.5 dropped.
  EXPECT_EQ(popup.x(), 480);
  EXPECT_EQ(popup.y(), 236);
  EXPECT_FALSE(popup.field("_touchToContinue")->visible());

  // Lets the check below prove that the taps took no clock time, so the second press falls at
  // exactly 2999 ms, one short of the limit.
  const runtime::Micros shownAt = f.harness.loop().now();
  f.harness.tap(popup);
  f.harness.advanceMs(2999);
  f.harness.tap(popup);
  EXPECT_EQ(f.closes, 0);
  EXPECT_FALSE(popup.field("_touchToContinue")->visible());
  EXPECT_EQ(f.harness.loop().now() - shownAt, runtime::millis(2999));

  f.harness.advanceMs(1);
  EXPECT_TRUE(popup.field("_touchToContinue")->visible());
  EXPECT_EQ(f.closes, 0) << "only a press closes";
  f.harness.tap(popup);
  EXPECT_EQ(f.closes, 1);
  EXPECT_EQ(popup.parent(), nullptr);
  // Presses where the popup stood, now that it is gone, to show that no second close event
  // follows.
  f.harness.tapStage({480, 236});
  EXPECT_EQ(f.closes, 1);
  EXPECT_EQ(f.finishes.size(), 1u);

  // The clock is over: frames change nothing.
  f.harness.frames(kFps);
  EXPECT_TRUE(screen.board().empty());
  EXPECT_EQ(screen.frameCount(), 0);
}

TEST_F(MobGameplayScreenTest, APlainTouchCountsOnlyWhileTheMobStandsUpAndOnlyOnce) {
  MobGameplayScreen& screen = f.start(10);
  // On the first frame of play every mob has just been placed, so the front one is still rising
  // and cannot be hit.
  f.toGameFrame(0);
  const auto rising = screen.board().front();
  ASSERT_EQ(MobGameFixture::picture(*rising).currentLabel(), "show");

  std::size_t sounds = f.harness.soundCount();
  f.harness.tapStage(MobGameFixture::middle(*rising));
  EXPECT_EQ(f.smashed(), 0);
  EXPECT_FALSE(rising->isHit());
  // A touch that lands on a mob too early still plays the general hit sound, but not the mob's
  // own.
  EXPECT_EQ(f.harness.soundsSince(sounds),
            std::vector<std::string>{std::string(MiniSoundManager::MOB_SOUND_HIT_COMMONER)});

  const auto standing = mobAt("showed");
  ASSERT_NE(standing, nullptr);
  EXPECT_TRUE(standing->canHit());
  sounds = f.harness.soundCount();
  f.harness.tapStage(MobGameFixture::middle(*standing));
  EXPECT_EQ(f.smashed(), 1);
  EXPECT_TRUE(standing->isHit());
  EXPECT_FALSE(standing->canHit());
  EXPECT_EQ(MobGameFixture::picture(*standing).currentLabel(), "hit");
  EXPECT_EQ(screen.smashDisplay()->text(), "1");
  // mobAt may return either kind, so the expected sound is chosen from the mob it found. That
  // sound comes before the general one.
  const std::string_view own = standing->type() == MobUI::MOB
                                   ? MiniSoundManager::MOB_SOUND_HIT_MOB_COMMONER
                                   : MiniSoundManager::MOB_SOUND_HIT_SPECIAL_MOB_COMMONER;
  EXPECT_EQ(f.harness.soundsSince(sounds),
            (std::vector<std::string>{std::string(own),
                                      std::string(MiniSoundManager::MOB_SOUND_HIT_COMMONER)}));
  f.harness.tapStage(MobGameFixture::middle(*standing));
  EXPECT_EQ(f.smashed(), 1) << "a mob counts once per appearance";

  const auto sinking = mobAt("hide");
  ASSERT_NE(sinking, nullptr);
  f.harness.tapStage(MobGameFixture::middle(*sinking));
  EXPECT_EQ(f.smashed(), 1);
  EXPECT_FALSE(sinking->isHit());

  // A touch beside every mob plays nothing.
  sounds = f.harness.soundCount();
  f.harness.tapStage({480, 30});
  EXPECT_TRUE(f.harness.soundsSince(sounds).empty());

  // A smashed mob leaves the board once its hit has played, and comes back fresh later.
  ASSERT_TRUE(f.framesUntil([&] {
    const auto& board = screen.board();
    return std::find(board.begin(), board.end(), standing) == board.end();
  }));
  // The flags must be cleared on the way back to the pool, since the same object is placed again
  // and a mob still marked as hit could not be smashed.
  EXPECT_FALSE(standing->isHit());
  EXPECT_FALSE(standing->canHit());
  EXPECT_FALSE(standing->animating());
}

TEST_F(MobGameplayScreenTest, WhereTwoHitAreasOverlapTheMobInTheLowerHoleIsHit) {
  MobGameplayScreen& screen = f.start(10);
  f.toGameFrame(0);
  std::shared_ptr<MobUI> lower;
  std::shared_ptr<MobUI> upper;
  runtime::Rect both;
  ASSERT_TRUE(f.framesUntil(
      [&] {
        const auto& board = screen.board();
        for (std::size_t i = 0; i < board.size(); ++i) {
          // The board is in hole order and j starts after i, so board[i] is the one in the lower
          // hole.
          for (std::size_t j = i + 1; j < board.size(); ++j) {
            both = board[i]->hitRect().intersected(board[j]->hitRect());
            if (!both.empty() && board[i]->canHit() && board[j]->canHit()) {
              lower = board[i];
              upper = board[j];
              // Returning at once keeps `both` at this pair's overlap, as each further pair would
              // overwrite it.
              return true;
            }
          }
        }
        return false;
      },
      20 * kFps))
      << "two standing mobs with overlapping hit areas";
  ASSERT_LT(lower->id(), upper->id());
  // The middle of the overlap lies in both hit areas, so only the rule for choosing between them
  // decides which mob is hit.
  f.harness.tapStage({both.x + both.width / 2, both.y + both.height / 2});
  EXPECT_TRUE(lower->isHit());
  EXPECT_FALSE(upper->isHit());
  EXPECT_EQ(f.smashed(), 1);
}

TEST_F(MobGameplayScreenTest, TheHammerSmashesEveryMobOnTheBoardRisingOrSinkingAndNoneTwice) {
  MobGameplayScreen& screen = f.start(10);
  const runtime::Clip& hammer = *screen.hammer();
  f.toGameFrame(9 * kFps);
  // At frame 540 the hammer has just left its waiting place beyond the right edge. Below 700 it is
  // well inside the stage, where a press can reach it.
  ASSERT_TRUE(f.framesUntil([&] { return hammer.x() < 700; }, kFps));
  // One mob already smashed by hand, and at least one that a touch could not hit now.
  const auto first = mobAt("showed");
  ASSERT_NE(first, nullptr);
  f.harness.tapStage(MobGameFixture::middle(*first));
  ASSERT_EQ(f.smashed(), 1);
  ASSERT_TRUE(f.framesUntil([&] {
    const auto& board = screen.board();
    return std::any_of(board.begin(), board.end(),
                       [](const auto& mob) { return !mob->canHit() && !mob->isHit(); });
  }));
  ASSERT_TRUE(screen.hammerMoving()) << "the hammer is still in flight";
  // A copy, because the screen's own board changes as smashed mobs leave it.
  const std::vector<std::shared_ptr<MobUI>> onBoard = screen.board();

  f.harness.tap(hammer);
  // The mob smashed by hand is still on the board and is not counted again: with 9 mobs, 1 is
  // counted already and the hammer adds 8.
  EXPECT_EQ(f.smashed(), static_cast<int>(onBoard.size()));
  for (const auto& mob : onBoard) {
    EXPECT_TRUE(mob->isHit()) << "hole " << mob->id();
  }
  EXPECT_FALSE(screen.hammerMoving());
  f.harness.frames(1);
  EXPECT_EQ(hammer.currentLabel(), "run");
  const double leftAt = hammer.x();
  f.harness.frames(1);
  EXPECT_EQ(hammer.x(), leftAt) << "it leaves where it was touched";

  // Touched once: a second touch on it smashes nothing.
  const int smashed = f.smashed();
  f.harness.tap(hammer);
  EXPECT_EQ(f.smashed(), smashed);
}

TEST_F(MobGameplayScreenTest, AFrameOfPlayAllocatesNothing) {
  MobGameplayScreen& screen = f.start(10);
  // Within one second of the clock (its text unchanged), mobs coming and going from the pools.
  f.toGameFrame(kFps + 1);
  const std::vector<std::shared_ptr<MobUI>> before = screen.board();
  long allocations = 0;
  {
    // The inner block limits counting to the frames themselves; the board copy above and the
    // assertions below allocate outside it.
    test::AllocationCounter counter;
    f.harness.frames(kFps - 2);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
  // Without any change on the board, a count of zero would say nothing about the pools.
  EXPECT_NE(screen.board(), before) << "mobs came and went meanwhile";
}

TEST_F(MobGameplayScreenTest, DisposeStopsTheClockAndReleasesEveryMob) {
  MobGameplayScreen& screen = f.start(10);
  f.toGameFrame(30);
  const std::vector<std::shared_ptr<MobUI>> onBoard = screen.board();
  screen.dispose();
  EXPECT_TRUE(screen.board().empty());
  EXPECT_EQ(screen.ordinaryPoolSize() + screen.specialPoolSize(), 0u);
  for (const auto& mob : onBoard) {
    EXPECT_EQ(mob->renderer(), nullptr);
  }
  // More frames bring no change: the count stays at 30, and disposing does not itself send a
  // finish event.
  f.harness.frames(3 * kFps);
  EXPECT_EQ(screen.frameCount(), 30);
  EXPECT_TRUE(f.finishes.empty());
}

// Touches come as touch-begin events on a phone's processor and as mouse presses elsewhere; the
// other kind is not heard.
class MobTouchEventTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MobTouchEventTest, OnlyTheProcessorsKindOfPressHits) {
  const std::string arch = GetParam();
  const bool phone = arch == "ARM";
  MobGameFixture f(arch);
  MobGameplayScreen& screen = f.start(10);
  EXPECT_EQ(screen.listensForTouch(), phone);
  f.toGameFrame(0);
  std::shared_ptr<MobUI> mob;
  ASSERT_TRUE(f.framesUntil([&] {
    for (const auto& m : screen.board()) {
      if (m->canHit()) {
        mob = m;
        return true;
      }
    }
    return false;
  }));
  const runtime::Point p = MobGameFixture::middle(*mob);
  auto send = [&](std::string_view type) {
    runtime::PointerEvent press{std::string(type), p.x, p.y};
    // Sent straight to the picture, so the test picks the kind of event instead of leaving it to
    // the harness's tap.
    mob->renderer()->picture()->dispatchEvent(press);
  };
  // The wrong kind goes first, while the mob can still be hit. After a real hit it would count
  // nothing in any case, and the check would prove nothing.
  send(phone ? runtime::PointerEvent::MOUSE_DOWN : runtime::PointerEvent::TOUCH_BEGIN);
  EXPECT_EQ(f.smashed(), 0);
  send(phone ? runtime::PointerEvent::TOUCH_BEGIN : runtime::PointerEvent::MOUSE_DOWN);
  EXPECT_EQ(f.smashed(), 1);
}

INSTANTIATE_TEST_SUITE_P(Processors, MobTouchEventTest, ::testing::Values("ARM", "x86"));

// The hit area follows the picture on a scaled and moved game root.
class MobHitAreaTest : public ::testing::TestWithParam<double> {};

TEST_P(MobHitAreaTest, FollowsThePictureOfAScaledGame) {
  const double scale = GetParam();
  MobGameFixture f;
  MobGameplayScreen& screen = f.start(10, 1, scale, {40, 30});
  f.toGameFrame(0);
  const auto mob = screen.board().front();
  const runtime::Node& picture = *mob->renderer()->picture();
  const runtime::Point corner = picture.localToGlobal({-63, -88});
  // The opposite corner is (67, 22) in the picture's own space. At scale 1.125 the area on the
  // stage measures 146.25 by 123.75.
  const runtime::Point far = picture.localToGlobal({-63 + 130, -88 + 110});
  EXPECT_NEAR(mob->hitRect().x, corner.x, 1e-9);
  EXPECT_NEAR(mob->hitRect().y, corner.y, 1e-9);
  EXPECT_NEAR(mob->hitRect().right(), far.x, 1e-9);
  EXPECT_NEAR(mob->hitRect().bottom(), far.y, 1e-9);
  // Left and top edges inside, right and bottom edges outside.
  EXPECT_TRUE(mob->hitRect().contains(corner));
  EXPECT_FALSE(mob->hitRect().contains({far.x, corner.y}));
  EXPECT_FALSE(mob->hitRect().contains({corner.x, far.y}));
}

INSTANTIATE_TEST_SUITE_P(Scales, MobHitAreaTest, ::testing::Values(1.0, 1.125));

}  // namespace
}  // namespace quintara::game
