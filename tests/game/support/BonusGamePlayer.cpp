/*
 * Plays the two bonus games from outside, as a player would: it presses the middle of things on
 * the stage and lets time pass between presses. For either game playToResult() goes from the start
 * screen to the result popup, and close() then presses that popup, so they are called in that
 * order. Every wait is bounded by kMaxSteps, so a game that never ends fails a check and does not
 * hang. A failed ASSERT leaves only the method it is in, and the caller goes on.
 */
#include "tests/game/support/BonusGamePlayer.h"

#include <gtest/gtest.h>

#include "game/mini/gift/GiftGame.h"
#include "game/mini/gift/GiftGameplayScreen.h"
#include "game/mini/gift/GiftStartScreen.h"
#include "game/mini/gift/GiftTile.h"
#include "game/mini/gift/LuckPopup.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "game/mini/mob/MobGame.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/MobStartScreen.h"
#include "game/mini/mob/MobUI.h"
#include "game/mini/mob/ScorePopup.h"
#include "runtime/Clip.h"

namespace quintara::game::testing {

namespace {

constexpr long long kStepMs = 100;
// The mob game: 3 s of countdown and 30 s of clock; the gift game: ten picks and its delays.
constexpr int kMaxSteps = 600;

}  // namespace

void BonusGamePlayer::press(const runtime::Node& node) const {
  const runtime::Rect b = node.bounds();
  pressAt({b.x + b.width / 2, b.y + b.height / 2});
}

void BonusGamePlayer::playToResult(MobGame& game) const {
  ASSERT_TRUE(game.startScreen() && game.startScreen()->startButton());
  press(*game.startScreen()->startButton());
  advance(kStepMs);
  ASSERT_TRUE(game.gameplayScreen()) << "the start button brings the board";
  MobGameplayScreen& board = *game.gameplayScreen();
  for (int step = 0; step < kMaxSteps && !board.scorePopup()->visibleOnStage(); ++step) {
    // At most one mob is pressed in a step. Slots may be empty, and the loop is left right after
    // the press, before the board is read again.
    for (const auto& mob : board.board()) {
      if (mob && mob->canHit() && !mob->isHit()) {
        const runtime::Rect& area = mob->hitRect();
        pressAt({area.x + area.width / 2, area.y + area.height / 2});
        break;
      }
    }
    advance(kStepMs);
  }
  ASSERT_TRUE(board.scorePopup()->visibleOnStage()) << "the mob game's clock ended";
}

void BonusGamePlayer::close(MobGame& game) const {
  ASSERT_TRUE(game.gameplayScreen());
  const auto popup = game.gameplayScreen()->scorePopup();
  // The popup can be visible before it takes touches, so a press right after playToResult() could
  // be lost.
  for (int step = 0; step < kMaxSteps && !popup->acceptsTouch(); ++step) {
    advance(kStepMs);
  }
  ASSERT_TRUE(popup->acceptsTouch());
  press(*popup);
}

void BonusGamePlayer::playToResult(GiftGame& game) const {
  ASSERT_TRUE(game.startScreen());
  press(*game.startScreen());
  advance(kStepMs);
  ASSERT_TRUE(game.gameplayScreen()) << "a press on the start screen brings the board";
  GiftGameplayScreen& board = *game.gameplayScreen();
  for (int step = 0; step < kMaxSteps && !board.totalWonPopup()->visibleOnStage(); ++step) {
    if (board.luckPopupShown()) {
      // 0 means nothing has been chosen yet. Once special 1 is pressed, later steps only let time
      // pass until the popup goes.
      if (board.luckPopup()->chosenSpecial() == 0) {
        press(*board.luckPopup()->special(1));
      }
    } else if (board.touchEnabled() && !board.gameOver()) {
      for (const auto& tile : board.tiles()) {
        if (!tile->seletected()) {
          press(*tile);
          break;
        }
      }
    }
    // Each step here is 300 ms, so 600 steps allow up to 180 s, against 60 s for the mob game.
    advance(kStepMs * 3);
  }
  ASSERT_TRUE(board.totalWonPopup()->visibleOnStage()) << "the gift game showed its total";
}

void BonusGamePlayer::close(GiftGame& game) const {
  ASSERT_TRUE(game.gameplayScreen());
  press(*game.gameplayScreen()->totalWonPopup());
}

}  // namespace quintara::game::testing
