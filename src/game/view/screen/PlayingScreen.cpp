/*
 * Runs the machine as a cycle: startSpin() sends the request, the hub's result stops the reels,
 * onSpinFinish() shows the win, and bonus games play before checkAutoSpin() decides what comes
 * next. Two one-shot timers provide the pauses, before a bonus game and before the next automatic
 * spin. Flags such as spinAwaited_ and waitingForGiftGame_ mark which server answers are expected,
 * so late or stray ones are dropped. Leaving the stage clears these flags, the timers and any
 * bonus game, and coming back builds a fresh machine between the kept header and bottom bars.
 */
#include "game/view/screen/PlayingScreen.h"

#include <random>

#include "game/CONFIG.h"
#include "game/ScreenGeometry.h"
#include "game/control/MainCommand.h"
#include "game/mini/BonusGameRoot.h"
#include "game/mini/GiftGameEvent.h"
#include "game/mini/MobGameEvent.h"
#include "game/mini/gift/GiftGame.h"
#include "game/mini/mob/MobGame.h"
#include "game/model/MainData.h"
#include "game/sound/SoundLib.h"
#include "game/sound/SoundManager.h"
#include "game/view/Background.h"
#include "game/view/BottomBar.h"
#include "game/view/HeaderBar.h"
#include "game/view/MachineContainer.h"
#include "game/view/button/MobileButton.h"
#include "game/view/window/FreeSpinFinishWindow.h"
#include "game/view/window/GetFreeSpinWindow.h"
#include "game/view/window/PayTableWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"

namespace quintara::game {

namespace {

using runtime::Event;
using runtime::PointerEvent;
using runtime::TimerEvent;

ClientToServerCommand& command() {
  return MainCommand::getInstance().clientToServerCommand;
}

WindowLayer& windowLayer() {
  return *WindowLayer::getInstance();
}

}  // namespace

PlayingScreen::PlayingScreen()
    : timerToShowMiniGame_(runtime().loop(), MINI_GAME_DELAY_MS, 1),
      timerToContinueAutoSpin_(runtime().loop(), CONTINUE_DELAY_MS, 1) {
  setName("playingScreen");
  for (auto [layer, name] : {std::pair{&headerBarLayer_, "headerBarLayer"},
                             std::pair{&bottomBarLayer_, "bottomBarLayer"},
                             std::pair{&machineContainerLayer_, "machineContainerLayer"},
                             std::pair{&miniGameLayer_, "miniGameLayer"}}) {
    *layer = addChild(runtime::Node::create(name));
  }
  miniGameTick_ =
      timerToShowMiniGame_.subscribe(TimerEvent::TIMER, [this](Event&) { showMiniGame(); });
  continueTick_ =
      timerToContinueAutoSpin_.subscribe(TimerEvent::TIMER, [this](Event&) { onContinueTimer(); });
  // Sent once per screen object, not on each addition to the stage; onBack() sends the matching
  // stopPlayingSlot().
  command().startPlayingSlot();
}

PlayingScreen::~PlayingScreen() = default;

void PlayingScreen::onStageChanged() {
  if (onStage()) {
    build();
  } else {
    leaveStage();
  }
}

// ----- building and leaving

void PlayingScreen::build() {
  // The bar and its subscriptions are made on the first addition and reused later; making them
  // again would answer each release twice.
  if (!headerBar_) {
    headerBar_ = std::make_shared<HeaderBar>();
    back_ = headerBar_->backBtn->subscribe(PointerEvent::MOUSE_UP, [this](Event&) { onBack(); });
    payTable_ = headerBar_->payTableBtn->subscribe(PointerEvent::MOUSE_UP,
                                                   [this](Event&) { onPayTable(); });
    headerBar_->resize();
  }
  headerBarLayer_->addChild(headerBar_);
  headerBar_->setMyMoney(chips());

  // The machine, unlike the bars, is replaced on every addition, so a spin cut short by leaving
  // does not carry over. The old one's finish listener goes with it.
  if (machineContainer_) {
    machineContainer_->removeFromParent();
    spinFinish_.reset();
  }
  machineContainer_ = std::make_shared<MachineContainer>();
  spinFinish_ = machineContainer_->subscribe(MachineContainer::SPIN_FINISH,
                                             [this](Event&) { onSpinFinish(); });
  machineContainerLayer_->addChild(machineContainer_);

  if (!bottomBar_) {
    bottomBar_ = std::make_shared<BottomBar>();
    const auto on = [this](std::string_view event, void (PlayingScreen::*step)()) {
      bottomBarEvents_.push_back(
          bottomBar_->subscribe(event, [this, step](Event&) { (this->*step)(); }));
    };
    on(BottomBar::SPIN_BUTTON_CLICK, &PlayingScreen::startSpin);
    on(BottomBar::AUTO_SPIN_BUTTON_CLICK, &PlayingScreen::onAutoSpinButton);
    // Looks up machineContainer_ when the event comes, not when subscribing. That matters because
    // the bottom bar is wired once while the machine behind it is replaced.
    const auto showChosenLines = [this](Event&) { machineContainer_->showAllChoosedLine(); };
    bottomBarEvents_.push_back(
        bottomBar_->subscribe(BottomBar::MAX_LINE_BUTTON_CLICK, showChosenLines));
    bottomBarEvents_.push_back(bottomBar_->subscribe(BottomBar::UPDATE_LINES, showChosenLines));
    bottomBar_->resize();
  }
  bottomBarLayer_->addChild(bottomBar_);

  subscribeHub();
}

void PlayingScreen::subscribeHub() {
  // Dropping the old subscriptions first keeps one listener per event, so a result is never
  // handled twice.
  hub_.clear();
  const auto on = [this](std::string_view event, void (PlayingScreen::*step)()) {
    hub_.push_back(mainData.subscribe(event, [this, step](Event&) { (this->*step)(); }));
  };
  on(MainData::UPDATE_SPIN_RESULT, &PlayingScreen::onSpinResult);
  on(MainData::SPIN_FAIL, &PlayingScreen::onSpinFail);
  on(MainData::UPDATE_START_BONUS_GAME, &PlayingScreen::onStartBonusGameAnswer);
  // The server's confirmation of a finished bonus game (finishBonusGameSuccess) asks nothing of
  // the screen: the game's close event drives it.
  command().setStartBonusGameRefusedHandler([this, alive = lifeToken()] {
    if (alive.alive()) {
      onStartBonusGameRefused();
    }
  });
}

void PlayingScreen::leaveStage() {
  // Listeners and the refusal handler go first, then the timers, so nothing can start a spin or a
  // bonus game while the rest is cleared.
  hub_.clear();
  command().setStartBonusGameRefusedHandler({});
  timerToShowMiniGame_.stop();
  timerToContinueAutoSpin_.stop();
  waitingForGiftGame_ = false;
  // A result that was still on its way is ignored if the screen is back on the stage when it
  // comes.
  spinAwaited_ = false;
  disposeBonusGame();
  // The award windows belong to this machine: a tap on them after leaving starts nothing.
  freeSpinAward_.reset();
  freeSpinSummary_.reset();
}

// ----- the spin

void PlayingScreen::startSpin() {
  // A screen off the stage starts nothing (a window left open over the lobby, say).
  if (!onStage()) {
    return;
  }
  machineContainer_->startRun();
  // Set before the request is sent, so that even an immediate answer is accepted by
  // onSpinResult().
  spinAwaited_ = true;
  command().spin();
  SoundManager::getInstance().playSound(SoundLib::SPIN_SOUND);
}

void PlayingScreen::onAutoSpinButton() {
  // The mode is copied at the click and checkAutoSpin() uses the copy, so a later change in
  // mainData takes effect only with the next click.
  autoSpinMode_ = mainData.autoSpinMode;
}

void PlayingScreen::onSpinResult() {
  if (!spinAwaited_) {
    return;
  }
  // Cleared at once, so one spin shows one result even if the event is repeated.
  spinAwaited_ = false;
  machineContainer_->showResult();
}

void PlayingScreen::onSpinFail() {
  // spinAwaited_ is only tested here and stays set, because onSpinResult() needs it to accept the
  // substitute result published at the end.
  if (!spinAwaited_) {
    return;
  }
  // The server's message is already shown; the spin is played out as one that won nothing.
  auto result = std::make_shared<SpinResult>();
  std::uniform_int_distribution<int> symbol(SUBSTITUTE_SYMBOL_MIN, SUBSTITUTE_SYMBOL_MAX);
  std::mt19937& random = runtime().random();
  // One inner list per column, each with a cell per row; every cell then gets a random symbol
  // within the substitute range, both ends included.
  result->slots.assign(MachineContainer::COLUMNS, std::vector<int>(MachineContainer::ROWS));
  for (std::vector<int>& column : result->slots) {
    for (int& cell : column) {
      cell = symbol(random);
    }
  }
  result->freeSpins = mainData.userSlots ? mainData.userSlots->freeSpins : 0;
  mainData.setSpinResult(std::move(result));
}

void PlayingScreen::onSpinFinish() {
  const std::shared_ptr<SpinResult> result = mainData.spinResult();
  if (!result) {
    return;
  }
  headerBar_->setMyMoney(chips());
  bottomBar_->setLastWin(result->winChips);
  // Replaces the queue with this spin's awards; showMiniGame() takes them from the front, in the
  // order received.
  bonusGames_.assign(result->bonusGames.begin(), result->bonusGames.end());
  // The strongest celebration wins: a jackpot hides a big win, and a big win takes the place of
  // the plain line display.
  if (result->isWinJackpot) {
    machineContainer_->showWinJackpot();
  } else if (MachineContainer::isBigWin(result->winChips, mainData.currentBet())) {
    machineContainer_->showBigWin();
  } else {
    machineContainer_->showAllLine();
  }
  // With awards pending, the decision about the next spin waits until onBonusGameClosed() finds
  // the queue empty.
  if (bonusGames_.empty()) {
    checkAutoSpin();
    return;
  }
  timerToShowMiniGame_.reset();
  timerToShowMiniGame_.start();
}

// ----- what follows a spin

void PlayingScreen::checkAutoSpin() {
  // The cases are tried in a fixed order: newly won free spins, free spins in progress, auto spin,
  // and last a manual player, who gets the spin button back. Each earlier case returns, so
  // auto-spin counters stand still during free spins.
  const std::shared_ptr<SpinResult> result = mainData.spinResult();
  const double winChips = result ? result->winChips : 0;
  if (result && result->freeSpins > 0) {
    openFreeSpinAward(result->freeSpins);
    return;
  }
  if (mainData.isFreeSpin()) {
    // These totals grow over the whole run of free spins and are shown, then cleared, by
    // openFreeSpinSummary().
    mainData.countFreeSpin += 1;
    machineContainer_->updateFreeSpinNumber(mainData.userSlots ? mainData.userSlots->freeSpins : 0);
    mainData.countWinChips += winChips;
    startContinueTimer();
    return;
  }
  if (mainData.isAutoSpin) {
    if (autoSpinMode_ == MainData::SPIN_X_LOSE) {
      // Only losing spins count down. From 2, the sequence loss, win, loss gives 1, 1, 0 and ends
      // the run.
      if (winChips == 0) {
        mainData.setCountSpinLose(mainData.countSpinLose() - 1);
      }
      if (mainData.countSpinLose() == 0) {
        endAutoSpin();
        return;
      }
    } else if (autoSpinMode_ == MainData::SPIN_X_ROUND) {
      // Every round counts here, won or lost: from 3 the run ends after the third spin.
      mainData.setCountSpinRound(mainData.countSpinRound() - 1);
      if (mainData.countSpinRound() == 0) {
        endAutoSpin();
        return;
      }
    }
    // The next spin costs the bet times the chosen lines. A bet of 100 on 20 lines needs 2000
    // chips; exactly 2000 is enough, 1999 stops the run with an alert.
    if (chips() < static_cast<double>(mainData.currentBet()) * chosenLines()) {
      windowLayer().openAlertWindow(std::string(BottomBar::NOT_ENOUGH_MONEY));
      bottomBar_->setIsAutoSpin(false);
      bottomBar_->setEnableSpin(true);
      return;
    }
    startContinueTimer();
    return;
  }
  bottomBar_->setEnableSpin(true);
}

void PlayingScreen::endAutoSpin() {
  mainData.isAutoSpin = false;
  bottomBar_->setEnableSpin(true);
}

void PlayingScreen::startContinueTimer() {
  timerToContinueAutoSpin_.reset();
  timerToContinueAutoSpin_.start();
}

void PlayingScreen::onContinueTimer() {
  // Free spins are checked before auto spin, so a run of them is finished even while auto spin is
  // on. When none are left, or the slot data is absent, the summary opens instead of another spin.
  if (mainData.isFreeSpin()) {
    if (!mainData.userSlots || mainData.userSlots->freeSpins <= 0) {
      bottomBar_->setIsFreeSpin(false);
      openFreeSpinSummary();
      return;
    }
    startSpin();
    return;
  }
  if (!mainData.isAutoSpin) {
    // Stopped during the pause.
    timerToContinueAutoSpin_.stop();
    // Giving the button back here is needed because this path starts no spin that would later
    // reach checkAutoSpin().
    bottomBar_->setEnableSpin(true);
    return;
  }
  startSpin();
}

void PlayingScreen::openFreeSpinAward(int freeSpins) {
  auto window = std::make_shared<GetFreeSpinWindow>();
  window->setFreeSpinNumber(freeSpins);
  freeSpinAward_ = window->subscribe(GetFreeSpinWindow::CONTINUE_FREE_SPIN, [this](Event&) {
    freeSpinAward_.reset();
    bottomBar_->setIsFreeSpin(true);
  });
  windowLayer().openWindow(window);
}

void PlayingScreen::openFreeSpinSummary() {
  auto window = std::make_shared<FreeSpinFinishWindow>();
  window->setFreeSpinNumber(mainData.countFreeSpin);
  window->setWinChipsNumber(mainData.countWinChips);
  freeSpinSummary_ = window->subscribe(FreeSpinFinishWindow::CONTINUE_SPIN,
                                       [this](Event&) { onFreeSpinSummaryClosed(); });
  windowLayer().openWindow(window, this);
  // Cleared only after the window has been given both totals, so the next run of free spins starts
  // from zero.
  mainData.countFreeSpin = 0;
  mainData.countWinChips = 0;
}

void PlayingScreen::onFreeSpinSummaryClosed() {
  freeSpinSummary_.reset();
  // Picks up an auto-spin run that the free spins had interrupted; without one, nothing is
  // started.
  if (mainData.isAutoSpin) {
    bottomBar_->setEnableSpin(false);
    startSpin();
  }
}

// ----- bonus games

void PlayingScreen::showMiniGame() {
  if (bonusGames_.empty()) {
    return;
  }
  bonusGameObject_ = bonusGames_.front();
  // Taken off the queue before the game opens, so that onBonusGameClosed() sees only the awards
  // still to be played.
  bonusGames_.pop_front();
  command().startBonusGame(mainData.slotsId);
  SoundManager::getInstance().playSound(SoundLib::GET_BONUS_SOUND);
  if (bonusGameObject_.gameId == MOB_GAME_ID) {
    mobGame_ =
        MobGame::create(MobGame::THEME_COMMONER, mainData.currentBet(), bonusGameObject_.times);
    setBackground(Background::QUICK_ACTION_BACKGROUND);
    // The mob game plays its own theme.
    SoundManager::getInstance().stopMusic();
    bonusFinish_ = mobGame_->subscribe(MobGameEvent::FINISH_MOB_GAME, [](Event& e) {
      // Stays 0 if the event is of another type or carries no win entry, so the finish is still
      // reported.
      double won = 0;
      if (const auto* finished = e.as<MobGameEvent>()) {
        if (const auto it = finished->data.find(MobGameEvent::WIN_CHIPS);
            it != finished->data.end()) {
          won = static_cast<double>(it->second);
        }
      }
      command().finishBonusGame(std::string(MOB_GAME_ID), won);
    });
    bonusClose_ =
        mobGame_->subscribe(MobGame::CLOSE_MOB_GAME, [this](Event&) { onBonusGameClosed(); });
    placeBonusGame(mobGame_);
  } else if (bonusGameObject_.gameId == GIFT_GAME_ID) {
    // The gift game opens with the server's picks, which come with the start answer.
    waitingForGiftGame_ = true;
  } else {
    // No such game: the award is closed at once, so the machine does not stay stuck.
    runtime().debug().write("bonus award of an unknown game '" + bonusGameObject_.gameId + "'");
    // Goes through the normal closing path, which opens the next award in the queue or moves on to
    // checkAutoSpin().
    onBonusGameClosed();
  }
}

void PlayingScreen::onStartBonusGameAnswer() {
  const std::shared_ptr<IntList>& picked = mainData.startBonusGameResult();
  // The start request is sent for every kind of award, but only the gift game waits for the
  // answer; for the mob game, which is already open, it is ignored.
  if (!waitingForGiftGame_ || !picked) {
    return;
  }
  waitingForGiftGame_ = false;
  // The picks are copied, so the game has its own list whatever happens to the one in mainData.
  giftGame_ = GiftGame::create(mainData.slotsId, mainData.currentBet(),
                               std::make_shared<std::vector<int>>(*picked), bonusGameObject_.times);
  setBackground(Background::PICK_GIFT_BACKGROUND);
  bonusFinish_ = giftGame_->subscribe(GiftGameEvent::FINISH_GIFT_GAME, [](Event&) {
    // The server knows the gift game's outcome from its own picks.
    command().finishBonusGame(std::string(GIFT_GAME_ID), 0);
  });
  bonusClose_ =
      giftGame_->subscribe(GiftGame::CLOSE_GIFT_GAME, [this](Event&) { onBonusGameClosed(); });
  placeBonusGame(giftGame_);
}

void PlayingScreen::onStartBonusGameRefused() {
  // A refusal matters only while the gift game is awaited; a mob game already on the screen plays
  // on.
  if (!waitingForGiftGame_) {
    return;
  }
  // Refused (its message is shown) or started without picks: the award is closed rather than
  // waited for for ever.
  waitingForGiftGame_ = false;
  onBonusGameClosed();
}

void PlayingScreen::placeBonusGame(const runtime::Node::Ptr& game) {
  const double ratio = mainData.stageRatio.value_or(1);
  // Centred; on a screen narrower than the game area (4:3) it shrinks to the screen's width.
  const double scale =
      ScreenGeometry::fitRatio(ratio, mainData.designWidth(), BonusGameRoot::GAME_WIDTH);
  game->setScale(scale);
  // Half of the width left over beside the scaled game goes to its left. With a stage 2272 wide
  // and a game 1920 wide after scaling, x is 176; the top lines up with the machine.
  game->setPosition((mainData.designWidth() * ratio - BonusGameRoot::GAME_WIDTH * scale) / 2,
                    machineContainer_->y());
  miniGameLayer_->addChild(game);
  // Hidden while a game takes its place; onBonusGameClosed() shows it again once no award is left.
  machineContainer_->setVisible(false);
}

void PlayingScreen::onBonusGameClosed() {
  // Holds the screen until the end of the method, in case something called below releases the last
  // other reference.
  const runtime::Node::Ptr keep = shared_from_this();
  setBackground(Background::SLOT_BACKGROUND);
  disposeBonusGame();
  SoundManager::getInstance().playMusic();
  // Further awards follow without the pause that came before the first one, and the machine stays
  // hidden between them.
  if (bonusGames_.empty()) {
    machineContainer_->setVisible(true);
    checkAutoSpin();
  } else {
    showMiniGame();
  }
  headerBar_->setMyMoney(chips());
}

void PlayingScreen::disposeBonusGame() {
  // Unsubscribed first, so that nothing a game dispatches while it is removed and disposed of
  // comes back to this screen.
  bonusFinish_.reset();
  bonusClose_.reset();
  // Held while they go: this may run inside the game's own close dispatch.
  const std::shared_ptr<MobGame> mob = std::move(mobGame_);
  const std::shared_ptr<GiftGame> gift = std::move(giftGame_);
  mobGame_.reset();
  giftGame_.reset();
  for (BonusGameRoot* game :
       {static_cast<BonusGameRoot*>(mob.get()), static_cast<BonusGameRoot*>(gift.get())}) {
    if (game) {
      game->removeFromParent();
      game->dispose();
    }
  }
}

// ----- header controls

void PlayingScreen::onBack() {
  // The dispatch can make the shell give up its reference, yet the lines after it still use this
  // object.
  const runtime::Node::Ptr keep = shared_from_this();
  // The shell removes the screen at once, which runs the clean-up of leaving the stage.
  dispatch(BACK_TO_LOBBY_ROOM_SCREEN);
  command().stopPlayingSlot();
  setBackground(Background::SLOT_BACKGROUND);
}

void PlayingScreen::onPayTable() {
  windowLayer().openWindow(std::make_shared<PayTableWindow>());
}

// ----- helpers

void PlayingScreen::setBackground(std::string_view type) const {
  // mainData holds the background weakly; if it is gone or of another type, the call does nothing.
  if (const auto background = std::dynamic_pointer_cast<Background>(mainData.background.lock())) {
    background->setType(type);
  }
}

int PlayingScreen::chosenLines() const {
  // Without slot data no lines count as chosen, which makes the cost in checkAutoSpin() 0.
  return mainData.userSlots ? static_cast<int>(mainData.userSlots->lines.size()) : 0;
}

double PlayingScreen::chips() {
  // A balance not yet received counts as 0, both in the header and when checkAutoSpin() compares
  // it with the cost.
  return mainData.myInfo()->chips.value_or(0);
}

}  // namespace quintara::game
