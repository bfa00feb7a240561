/*
 * Runs the gift board from the first press to the final popup. A press is mapped to a tile,
 * GiftLogic supplies the next gift, and handlePickGift() turns it into a GiftUI that the frame
 * step then drives; amounts and the luck popup are added through showMoneyEffect() and
 * showLuckPopup(). checkFinishGame() starts the closing delay, whose end shows the total and tells
 * the root. The screen must be built before setup() is called, and dispose() ends its listening.
 * Whether a press counts depends on the touch flag together with the picks left.
 */
#include "game/mini/gift/GiftGameplayScreen.h"

#include <cmath>
#include <stdexcept>

#include "game/mini/BonusGameRoot.h"
#include "game/mini/GiftGameEvent.h"
#include "game/mini/gift/Gift.h"
#include "game/mini/gift/GiftFactory.h"
#include "game/mini/gift/GiftGame.h"
#include "game/mini/gift/GiftLogic.h"
#include "game/mini/gift/GiftTile.h"
#include "game/mini/gift/GiftUI.h"
#include "game/mini/gift/LuckPopup.h"
#include "game/mini/gift/MoneyEffect.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace quintara::game {

// The logic is a shared instance and outlives this screen, which is why setup() resets it before
// use.
GiftGameplayScreen::GiftGameplayScreen() : logic_(GiftLogic::getInstance()) {}

GiftGameplayScreen::~GiftGameplayScreen() = default;

void GiftGameplayScreen::onBuilt() {
  buildBoard();
  totalWonPopup_ = GiftFactory::getInstance().createTotalWonPopup();
  multiplierDisplay_ = childAs<runtime::TextField>("_multiplierDisplay");
  picksDisplay_ = childAs<runtime::TextField>("_picksDisplay");
  if (!multiplierDisplay_ || !picksDisplay_) {
    throw std::logic_error("the gift board has no _multiplierDisplay or _picksDisplay");
  }
  touchEnabled_ = true;
  gameOverDelay_ =
      std::make_unique<runtime::Timer>(runtime::Runtime::current().loop(), GAME_OVER_DELAY_MS, 1);
  // This callback and the two below hold a plain this pointer; dispose() resets their
  // subscriptions.
  gameOverDelayEnd_ = gameOverDelay_->subscribe(runtime::TimerEvent::TIMER_COMPLETE,
                                                [this](runtime::Event&) { onGameOverDelay(); });
  press_ = subscribe(runtime::PointerEvent::MOUSE_DOWN,
                     [this](runtime::Event& event) { onPress(event); });
  frame_ = subscribe(runtime::Event::ENTER_FRAME, [this](runtime::Event&) { onFrame(); });
}

void GiftGameplayScreen::buildBoard() {
  giftContainer_ = addChild(runtime::Node::create("giftContainer"));
  effectContainer_ = addChild(runtime::Node::create("effectContainer"));
  GiftFactory& factory = GiftFactory::getInstance();
  tiles_.reserve(TILES);
  for (int i = 0; i < TILES; ++i) {
    auto tile = factory.createGiftTile();
    // The first tile's size sets the spacing for the whole board, and tileAt() uses the same
    // numbers to find a tile from a press.
    if (i == 0) {
      tileWidth_ = tile->width();
      tileHeight_ = tile->height();
    }
    // Tiles run row by row: index 8 is column 2, row 1, both counted from 0.
    tile->setPosition(FIRST_TILE_X + (i % COLUMNS) * (tileWidth_ + GAP_X),
                      FIRST_TILE_Y + (i / COLUMNS) * (tileHeight_ + GAP_Y));
    giftContainer_->addChild(tile);
    // The move comes last because it leaves the local pointer empty.
    tiles_.push_back(std::move(tile));
  }
}

void GiftGameplayScreen::setup(std::int64_t bet, std::shared_ptr<std::vector<int>> pickedGifts,
                               int multiplier) {
  // The reset clears what an earlier game left in the shared logic. The status is shown afterwards
  // and needs the text fields that onBuilt() looked up.
  logic_.reset();
  logic_.setup(bet, std::move(pickedGifts), multiplier);
  showStatus(logic_.multiply(), logic_.picks());
}

void GiftGameplayScreen::showStatus(int multiply, int picks) {
  multiplierDisplay_->setText(std::to_string(multiply) + "X");
  picksDisplay_->setText(std::to_string(picks));
}

int GiftGameplayScreen::tileAt(runtime::Point local) const {
  if (local.x < TOUCH_ORIGIN_X || local.y < TOUCH_ORIGIN_Y) {
    return -1;
  }
  // Rounding up gives columns counted from 1. If a tile and its gap took 90 units, an offset of 95
  // would give column 2, and an offset of exactly 90 would still belong to column 1.
  const double column = std::ceil((local.x - TOUCH_ORIGIN_X) / (tileWidth_ + GAP_X));
  const double row = std::ceil((local.y - TOUCH_ORIGIN_Y) / (tileHeight_ + GAP_Y));
  // 0 is a press exactly on the area's left or top edge.
  if (column > COLUMNS || row > ROWS || column == 0 || row == 0) {
    return -1;
  }
  // Column 3 and row 2, counted from 1, give 2 + 1 * 6 = 8, matching the order used in
  // buildBoard().
  return static_cast<int>(column - 1) + static_cast<int>(row - 1) * COLUMNS;
}

void GiftGameplayScreen::onPress(runtime::Event& event) {
  const auto* pointer = event.as<runtime::PointerEvent>();
  if (pointer == nullptr || !touchEnabled_ || logic_.picks() <= 0) {
    return;
  }
  const int index = tileAt(globalToLocal({pointer->stageX(), pointer->stageY()}));
  if (index < 0) {
    return;
  }
  const std::shared_ptr<GiftTile>& tile = tiles_[static_cast<std::size_t>(index)];
  // A tile that is already open returns before pickGift() is called, so pressing it costs no pick.
  if (tile->seletected()) {
    return;
  }
  tile->select();
  // Set before the pick is handled, because handlePickGift() reads it to place the picture and
  // clears it afterwards.
  selectedTile_ = tile;
  handlePickGift(logic_.pickGift());
}

void GiftGameplayScreen::handlePickGift(const std::optional<PickResult>& result) {
  if (!result) {
    selectedTile_.reset();
    // Nothing was left to hand out: the game ends with what it has won.
    checkFinishGame();
    return;
  }
  showStatus(result->multiply, result->picks);
  // The amount is stored without the multiplier, next to the multiplier in force at this pick, so
  // a key opened later does not change this gift.
  Gift gift{result->pickedGift, GiftGame::calculateMoney(result->pickedGift, result->bet),
            result->multiply};
  if (gift.type == Gift::GIFT_TYPE_LUCK) {
    // Presses stop as soon as a luck gift is picked, not only when its popup opens, so no other
    // tile can be opened in between.
    enableTouchGift(false);
  }
  auto giftUI = GiftFactory::getInstance().createGift(gift.type);
  if (selectedTile_) {
    selectedTile_->setGiftType(gift.type);
    giftUI->renderer->setPosition({selectedTile_->x(), selectedTile_->y()});
  }
  // createGift() is told only the type, so the amount and multiplier are filled in here.
  giftUI->gift = gift;
  gifts_.push_back(giftUI);
  if (auto picture = giftUI->renderer->picture()) {
    giftContainer_->addChild(std::move(picture));
  }
  // Cleared so that a later result handled without a press is not placed on this tile.
  selectedTile_.reset();
}

void GiftGameplayScreen::onFrame() {
  // Indexed: a gift's step may add amounts; gifts themselves are added only by presses.
  for (std::size_t i = 0; i < gifts_.size(); ++i) {
    if (gifts_[i]->canOnFrame) {
      gifts_[i]->onFrame(*this);
    }
  }
  // Runs after the gifts and reads the size afresh, so an amount added by a gift's step above can
  // take its own first step in the same frame.
  for (std::size_t i = 0; i < effects_.size(); ++i) {
    if (effects_[i]->canOnFrame()) {
      effects_[i]->onFrame();
    }
  }
}

void GiftGameplayScreen::showMoneyEffect(const std::shared_ptr<GiftUI>& gift) {
  auto effect = GiftFactory::getInstance().createMoneyEffect();
  effect->setMultiply(gift->gift.multiply);
  effect->setMoney(gift->gift.money);
  if (gift->renderer) {
    const runtime::Point at = gift->renderer->position();
    effect->setPosition(at.x, at.y);
  }
  effects_.push_back(effect);
  effectContainer_->addChild(effect);
}

void GiftGameplayScreen::showLuckPopup(const std::shared_ptr<GiftUI>& luckGift) {
  enableTouchGift(false);
  luckPopup_ = GiftFactory::getInstance().createLuckPopup();
  luckPopup_->setPosition(LUCK_POPUP_X, LUCK_POPUP_Y);
  luckPopup_->belongToGiftUI = luckGift;
  // The screen owns the popup and the popup owns this callback, so a strong pointer here would
  // form a cycle that keeps the screen alive. The same holds for the total-won popup.
  const std::weak_ptr<runtime::Node> self = weak_from_this();
  luckPopup_->onLuckPopupClose = [self](const std::shared_ptr<GiftUI>& gift) {
    const auto node = self.lock();
    auto* screen = dynamic_cast<GiftGameplayScreen*>(node.get());
    if (screen == nullptr) {
      return;
    }
    screen->enableTouchGift(true);
    // Without a luck result the gift still is the luck gift: there is no amount to show.
    if (gift && gift->gift.type != Gift::GIFT_TYPE_LUCK) {
      screen->showMoneyEffect(gift);
    }
  };
  addChild(luckPopup_);
}

// The pointer stays set after the popup is closed, so only its parent tells whether it is on
// display.
bool GiftGameplayScreen::luckPopupShown() const {
  return luckPopup_ && luckPopup_->parent() == this;
}

// The order matters: checkFinishGame() gives up while the popup is still a child, and it must run
// after presses are enabled so that it can disable them again when the game is over.
void GiftGameplayScreen::hideLuckPopup() {
  if (luckPopupShown()) {
    removeChild(*luckPopup_);
  }
  enableTouchGift(true);
  checkFinishGame();
}

bool GiftGameplayScreen::nothingLeftToPick() const {
  if (logic_.picks() <= 0 || logic_.exhausted()) {
    return true;
  }
  for (const auto& tile : tiles_) {
    if (!tile->seletected()) {
      return false;
    }
  }
  return true;
}

// Safe to call repeatedly: gameOver_ keeps a running delay from being started again. An open luck
// popup stops the delay and clears the flag, so the check made when the popup is hidden can start
// it anew.
void GiftGameplayScreen::checkFinishGame() {
  if (luckPopupShown()) {
    gameOverDelay_->stop();
    gameOver_ = false;
    return;
  }
  if (nothingLeftToPick() && !gameOver_) {
    gameOver_ = true;
    enableTouchGift(false);
    gameOverDelay_->reset();
    gameOverDelay_->start();
  }
}

void GiftGameplayScreen::onGameOverDelay() {
  if (luckPopupShown()) {
    // The popup's closing checks again.
    gameOver_ = false;
    return;
  }
  // The total is read and shown before finishGame() is called and before the root's listeners hear
  // of the end.
  showTotalWonPopup(logic_.winChips());
  if (auto* root = dynamic_cast<BonusGameRoot*>(parent())) {
    // Keeps the root alive until the dispatch returns, even if a listener drops it.
    const auto keep = root->weak_from_this().lock();
    GiftGameEvent finish{std::string(GiftGameEvent::FINISH_GIFT_GAME)};
    finish.data = logic_.finishGame();
    root->dispatchEvent(finish);
  }
}

void GiftGameplayScreen::showTotalWonPopup(std::int64_t amount) {
  enableTouchGift(false);
  // One popup object is reused, so it is taken off first if it is still showing.
  if (totalWonPopup_->parent() == this) {
    removeChild(*totalWonPopup_);
  }
  const std::weak_ptr<runtime::Node> self = weak_from_this();
  totalWonPopup_->onTouchToContinue = [self] {
    const auto node = self.lock();
    auto* screen = dynamic_cast<GiftGameplayScreen*>(node.get());
    if (screen == nullptr) {
      return;
    }
    // The popup is hidden before the root is told, since a close listener may dispose this screen.
    // The locked node keeps the screen alive until the callback ends.
    screen->hideTotalWonPopup();
    if (auto* root = dynamic_cast<BonusGameRoot*>(screen->parent())) {
      const auto keep = root->weak_from_this().lock();
      root->dispatchGameOver();
    }
  };
  totalWonPopup_->showChip(amount);
  totalWonPopup_->setPosition(TOTAL_WON_POPUP_X, TOTAL_WON_POPUP_Y);
  addChild(totalWonPopup_);
}

void GiftGameplayScreen::hideTotalWonPopup() {
  if (totalWonPopup_->parent() == this) {
    removeChild(*totalWonPopup_);
  }
  // The screen's own dispose() calls this on the popup again, so the popup's dispose() has to bear
  // being called twice.
  totalWonPopup_->dispose();
}

void GiftGameplayScreen::dispose() {
  // The subscriptions go first, so no press, frame or timer callback reaches the screen while its
  // popups and gifts are disposed.
  press_.reset();
  frame_.reset();
  gameOverDelayEnd_.reset();
  // These members are still null if onBuilt() has not run to its end, or if no luck gift was
  // opened.
  if (gameOverDelay_) {
    gameOverDelay_->stop();
  }
  if (luckPopup_) {
    luckPopup_->dispose();
  }
  if (totalWonPopup_) {
    totalWonPopup_->dispose();
  }
  for (const auto& gift : gifts_) {
    gift->dispose();
  }
}

}  // namespace quintara::game
