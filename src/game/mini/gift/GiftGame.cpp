/*
 * Root of the gift game, which moves between a start screen and the board. The constructor keeps
 * the game's values and ends by showing the start screen; showGameplayScreen() replaces it with
 * the board and hands over the bet, the shared gift list and the multiplier. A swap takes the old
 * screen off the display, disposes it and drops it before the new one is made.
 */
#include "game/mini/gift/GiftGame.h"

#include <stdexcept>

#include "game/mini/gift/Gift.h"
#include "game/mini/gift/GiftFactory.h"
#include "game/mini/gift/GiftGameplayScreen.h"
#include "game/mini/gift/GiftStartScreen.h"
#include "runtime/Runtime.h"

namespace quintara::game {

namespace {

// Builds a screen from its art symbol. A null result becomes an exception that names the symbol,
// so the callers can use the returned screen without a check.
template <class T>
std::shared_ptr<T> makeScreen(std::string_view symbol) {
  auto screen = runtime::Runtime::current().symbols().createAs<T>(symbol);
  if (!screen) {
    throw std::logic_error("the art has no screen symbol '" + std::string(symbol) +
                           "' (are the bonus game behaviours registered?)");
  }
  return screen;
}

}  // namespace

std::shared_ptr<GiftGame> GiftGame::create(int theme, std::int64_t bet,
                                           std::shared_ptr<std::vector<int>> pickedGifts,
                                           int multiplier) {
  return std::make_shared<GiftGame>(theme, bet, std::move(pickedGifts), multiplier);
}

GiftGame::GiftGame(int theme, std::int64_t bet, std::shared_ptr<std::vector<int>> pickedGifts,
                   int multiplier)
    : theme_(theme), bet_(bet), pickedGifts_(std::move(pickedGifts)), multiplier_(multiplier) {
  setName("giftGame");
  // The factory is shared by the whole program, so this theme stays in force until the next
  // setTheme().
  GiftFactory::getInstance().setTheme(theme_);
  drawMask();
  showStartScreen();
}

GiftGame::~GiftGame() = default;

// A type's number is also its factor: with a bet of 50, type 4 is worth 200 and type 10 is worth
// 500. The key and the luck gift need their own case, or their numbers 1 and 2 would pay as
// factors.
std::int64_t GiftGame::calculateMoney(int type, std::int64_t bet) {
  if (type == Gift::GIFT_TYPE_KEY || type == Gift::GIFT_TYPE_LUCK) {
    return 0;
  }
  return bet * type;
}

// Every theme shows the Commoner screens, the only ones drawn.
void GiftGame::showStartScreen() {
  if (gameplayScreen_) {
    removeChild(*gameplayScreen_);
    gameplayScreen_->dispose();
    gameplayScreen_.reset();
  }
  startScreen_ = makeScreen<GiftStartScreen>(START_SCREEN_SYMBOL);
  addChild(startScreen_);
  startScreen_->displayMultiplier(multiplier_);
}

void GiftGame::showGameplayScreen() {
  if (startScreen_) {
    removeChild(*startScreen_);
    startScreen_->dispose();
    startScreen_.reset();
  }
  gameplayScreen_ = makeScreen<GiftGameplayScreen>(GAMEPLAY_SCREEN_SYMBOL);
  // The screen is set up before it joins the display, so it first appears with this game's
  // multiplier and picks. The list is passed as a shared pointer, so entries removed by the pick
  // logic vanish from pickedGifts() too.
  gameplayScreen_->setup(bet_, pickedGifts_, multiplier_);
  addChild(gameplayScreen_);
}

void GiftGame::dispatchGameOver() {
  // The creator may drop this root from inside its listener.
  const auto keep = weak_from_this().lock();
  runtime::Event close{std::string(CLOSE_GIFT_GAME)};
  dispatchEvent(close);
}

// Dropping the pointers makes a second call do nothing.
void GiftGame::dispose() {
  if (startScreen_) {
    startScreen_->dispose();
    startScreen_.reset();
  }
  if (gameplayScreen_) {
    gameplayScreen_->dispose();
    gameplayScreen_.reset();
  }
}

}  // namespace quintara::game
