/*
 * Leads the mob game from its start screen to its board and passes the end on to its creator as an
 * event. The constructor prepares the factory and sounds before it builds the start screen;
 * showGameplayScreen() then swaps in the board with the stored bet and multiplier.
 */
#include "game/mini/mob/MobGame.h"

#include <stdexcept>

#include "game/mini/Assets.h"
#include "game/mini/MiniSoundManager.h"
#include "game/mini/mob/MobFactory.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/MobStartScreen.h"
#include "runtime/Runtime.h"

namespace quintara::game {

namespace {

template <class T>
std::shared_ptr<T> makeScreen(std::string_view symbol) {
  // createAs gives null when the symbol cannot be had as a T, so both a missing symbol and an
  // unregistered behaviour end in this error.
  auto screen = runtime::Runtime::current().symbols().createAs<T>(symbol);
  if (!screen) {
    throw std::logic_error("the art has no screen symbol '" + std::string(symbol) +
                           "' (are the bonus game behaviours registered?)");
  }
  return screen;
}

}  // namespace

std::shared_ptr<MobGame> MobGame::create(int theme, std::int64_t bet, int multiplier) {
  return std::make_shared<MobGame>(theme, bet, multiplier);
}

MobGame::MobGame(int theme, std::int64_t bet, int multiplier)
    : theme_(theme), bet_(bet), multiplier_(multiplier) {
  setName("mobGame");
  MobFactory::getInstance().setTheme(theme_);
  Assets::init();
  // Once, through the sound switch; it is not stopped when the game goes.
  MiniSoundManager::getInstance().playSound(MiniSoundManager::MOB_MUSIC_COMMONER, 0);
  drawMask();
  startScreen_ = makeScreen<MobStartScreen>(START_SCREEN_SYMBOL);
  startScreen_->displayMultiplier(multiplier_);
  addChild(startScreen_);
}

MobGame::~MobGame() = default;

void MobGame::showGameplayScreen() {
  if (startScreen_) {
    startScreen_->removeFromParent();
    startScreen_->dispose();
    startScreen_.reset();
  }
  gameplayScreen_ = makeScreen<MobGameplayScreen>(GAMEPLAY_SCREEN_SYMBOL);
  // The board needs both values by the time its clock runs out, when gameOver() and
  // finishMobGame() read them.
  gameplayScreen_->setBet(bet_);
  gameplayScreen_->setMultiply(multiplier_);
  addChild(gameplayScreen_);
}

void MobGame::dispatchGameOver() {
  dispatch(CLOSE_MOB_GAME);
}

void MobGame::dispose() {
  // Either screen may be null, depending on how far the game got.
  if (startScreen_) {
    startScreen_->dispose();
  }
  if (gameplayScreen_) {
    gameplayScreen_->dispose();
  }
}

}  // namespace quintara::game
