/*
 * Exercises the root of the mob game from opening to disposal: the start screen gives way to the
 * gameplay screen on a button press, and a press on the final popup sends the close event. The
 * fixture opens the game on a stage, steps its frames and records the finish and close events that
 * the assertions read. Two tests cover lifetime, where the root is dropped during its own close
 * event or disposed in the middle of play.
 */
#include "game/mini/mob/MobGame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/mini/Assets.h"
#include "game/mini/MiniSoundManager.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/MobStartScreen.h"
#include "game/mini/mob/ScorePopup.h"
#include "runtime/TextField.h"
#include "tests/game/mini/mob/MobGameFixture.h"

namespace quintara::game {
namespace {

using testing::MobGameFixture;

TEST(MobGameTest, OpensOnTheStartScreenWithTheThemeAndTheAwardsMultiplier) {
  MobGameFixture f;
  // Taken before the game opens, so the comparison below sees just the sounds that opening starts.
  const std::size_t before = f.harness.soundCount();
  const auto game = f.open(50, 3);
  EXPECT_EQ(game->className(), "MobGame");
  EXPECT_EQ(game->bet(), 50);
  EXPECT_EQ(game->multiplier(), 3);
  EXPECT_TRUE(Assets::initialized());
  EXPECT_EQ(f.harness.soundsSince(before),
            std::vector<std::string>{std::string(MiniSoundManager::MOB_MUSIC_COMMONER)});
  // Clipped to the game area, the mask first.
  EXPECT_EQ(game->childAt(0), game->mask());
  EXPECT_EQ(game->clipRect(), (runtime::Rect{0, 0, 960, 473}));
  ASSERT_NE(game->startScreen(), nullptr);
  EXPECT_EQ(game->startScreen()->parent(), game.get());
  EXPECT_EQ(game->startScreen()->className(), "MobStartScreen");
  EXPECT_EQ(game->startScreen()->multiplierDisplay()->htmlText(),
            "<p>You won <font color='#FFCC00'>3</font> bonus game, so multiplier start at "
            "<font color='#FFCC00'>3</font></p>");
  EXPECT_EQ(game->gameplayScreen(), nullptr);

  // Only the start button starts the game.
  f.harness.tapStage({480, 60});
  EXPECT_EQ(game->gameplayScreen(), nullptr);
  // Keeps the start screen alive after the game lets go of it, so its button can be pressed once
  // more below.
  const auto startScreen = game->startScreen();
  f.harness.tap(*startScreen->startButton(), {20, 20});
  EXPECT_EQ(game->startScreen(), nullptr);
  EXPECT_EQ(startScreen->parent(), nullptr);
  ASSERT_NE(game->gameplayScreen(), nullptr);
  EXPECT_EQ(game->gameplayScreen()->parent(), game.get());
  EXPECT_EQ(game->gameplayScreen()->className(), "MobGameplayScreen");
  EXPECT_EQ(game->gameplayScreen()->bet(), 50);
  EXPECT_EQ(game->gameplayScreen()->multiply(), 3);
  f.harness.tap(*startScreen->startButton(), {20, 20});
  EXPECT_EQ(std::count_if(game->children().begin(), game->children().end(),
                          [](const auto& child) {
                            return std::dynamic_pointer_cast<MobGameplayScreen>(child) != nullptr;
                          }),
            1)
      << "a press on the gone start screen's button starts nothing";
}

TEST(MobGameTest, EveryRootRegistersTheSoundsOnceAndStartsTheTheme) {
  MobGameFixture f;
  f.open(10);
  // The second open replaces f.game, and the fixture's destructor disposes just that one, so the
  // first root is held here and cleaned up by hand at the end.
  const auto first = f.game;
  f.open(10);
  const auto& starts = f.harness.runtime().soundStarts().starts();
  EXPECT_EQ(
      std::count_if(starts.begin(), starts.end(),
                    [](const auto& s) { return s.id == MiniSoundManager::MOB_MUSIC_COMMONER; }),
      2);
  for (const auto& sound : Assets::sounds()) {
    EXPECT_TRUE(MiniSoundManager::getInstance().hasSound(sound.id)) << sound.id;
  }
  first->dispose();
  first->removeFromParent();
}

TEST(MobGameTest, ACloseListenerMayDisposeAndDropTheGame) {
  MobGameFixture f;
  f.start(10);
  // A weak pointer, because a strong one would keep the game alive and the expired check could not
  // succeed.
  std::weak_ptr<MobGame> watched = f.game;
  auto dropping = f.game->subscribe(MobGame::CLOSE_MOB_GAME, [&](runtime::Event&) {
    f.game->removeFromParent();
    f.game->dispose();
    f.game.reset();
  });
  // 30 * 60 = 1800 frames end the play and bring the popup, which accepts a closing press 3000 ms
  // later.
  f.toGameFrame(30 * 60);
  const auto popup = watched.lock()->gameplayScreen()->scorePopup();
  f.harness.advanceMs(3000);
  f.harness.tap(*popup);
  EXPECT_EQ(f.closes, 1);
  EXPECT_TRUE(watched.expired());
  // Runs the loop after the game is gone, so that a frame callback left behind by it would show up
  // here.
  f.harness.frames(2);
}

TEST(MobGameTest, DisposeReleasesTheScreensAndLeavesTheRootInPlace) {
  MobGameFixture f;
  MobGameplayScreen& screen = f.start(10);
  f.toGameFrame(5);
  f.game->dispose();
  EXPECT_EQ(f.game->parent(), &f.harness.stage());
  // From frame 5 the game has 1795 frames left, so a clock that still ran would reach the end
  // within these 1810 and send a finish event.
  f.harness.frames(30 * 60 + 10);
  EXPECT_EQ(screen.frameCount(), 5);
  EXPECT_TRUE(f.finishes.empty());
}

}  // namespace
}  // namespace quintara::game
