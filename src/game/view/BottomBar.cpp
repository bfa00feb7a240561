/*
 * Runs the machine's bottom menu: button releases become bar events such as SPIN_BUTTON_CLICK, and
 * bet, lines and win go into the text fields. Bet and line choices are written to MainData, whose
 * events the bar hears through hub_ only while it is on stage. In the counted auto-spin modes
 * setIsAutoSpin(true) loads a counter and onCount ends the run when that reaches 0. Button
 * handlers that need the slots' data return early until it is there.
 */
#include "game/view/BottomBar.h"

#include <array>

#include "game/CONFIG.h"
#include "game/model/MainData.h"
#include "game/sound/SoundLib.h"
#include "game/sound/SoundManager.h"
#include "game/supportClass/SupportClass.h"
#include "game/view/button/MobileButton.h"
#include "game/view/effectLayer/EffectLayer.h"
#include "game/view/window/FreeSpinWindow.h"
#include "game/view/window/PayLinesWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

namespace {

constexpr int kAllLines = 20;
// Above this many times the bet per line a win gets the big-win sound.
constexpr double kBigWinSoundRatio = 80;

}  // namespace

BottomBar::BottomBar() {
  addContent("_BottomMenu");
  const runtime::Node& root = *content;
  bgPattern_ = part<runtime::Node>(root, "bgPattern");
  bet_ = part<MobileButton>(root, "bet");
  // The bet and line texts are looked up inside their buttons, so the buttons have to be found
  // first.
  betText_ = part<runtime::TextField>(*bet_, "betText");
  lines_ = part<MobileButton>(root, "lines");
  linesText_ = part<runtime::TextField>(*lines_, "linesText");
  maxLines_ = part<MobileButton>(root, "maxLines");
  information_ = part<runtime::Node>(root, "information");
  autoSpin_ = part<MobileButton>(root, "autoSpin");
  spin_ = part<MobileButton>(root, "spin");
  stopAutoButton_ = part<MobileButton>(root, "stopAutoButton");
  countSpinIcon_ = part<runtime::Node>(root, "countSpinIcon");
  countSpin_ = part<runtime::TextField>(*countSpinIcon_, "countSpin");
  autoSpinDes_ = part<runtime::TextField>(*countSpinIcon_, "autoSpinDes");
  lastWinTxt_ = part<runtime::TextField>(root, "lastWinTxt");
  totalBetTxt_ = part<runtime::TextField>(root, "totalBetTxt");

  stopAutoButton_->setVisible(false);
  countSpinIcon_->setVisible(false);
  lastWinTxt_->setText("0");
  wire(bet_, &BottomBar::onBet);
  wire(lines_, &BottomBar::onLines);
  wire(maxLines_, &BottomBar::onMaxLines);
  wire(spin_, &BottomBar::onSpin);
  wire(autoSpin_, &BottomBar::onAutoSpin);
  wire(stopAutoButton_, &BottomBar::onStop);
}

void BottomBar::wire(const std::shared_ptr<MobileButton>& button, void (BottomBar::*action)()) {
  // The handler captures a bare this, so its subscription is kept in a member of the bar rather
  // than beyond it.
  releases_.push_back(
      button->subscribe(PointerEvent::MOUSE_UP, [this, action](Event&) { (this->*action)(); }));
}

void BottomBar::onStageChanged() {
  // Emptied on every stage change, so that returning to the stage does not add a second set of
  // handlers to the first.
  hub_.clear();
  if (!onStage()) {
    return;
  }
  hub_.push_back(
      mainData.subscribe(MainData::GET_SLOTS_INFO_SUCCESS, [this](Event&) { onSlotsInfo(); }));
  hub_.push_back(
      mainData.subscribe(MainData::HAVE_FREE_SPIN, [this](Event&) { onHaveFreeSpin(); }));
  hub_.push_back(
      mainData.subscribe(MainData::UPDATE_CURRENT_BET, [this](Event&) { onCurrentBet(); }));
  hub_.push_back(mainData.subscribe(MainData::UPDATE_COUNT_SPIN_LOSE,
                                    [this](Event&) { onCount(mainData.countSpinLose()); }));
  hub_.push_back(mainData.subscribe(MainData::UPDATE_COUNT_SPIN_ROUND,
                                    [this](Event&) { onCount(mainData.countSpinRound()); }));
}

void BottomBar::resize() {
  if (laidOut_) {
    return;
  }
  laidOut_ = true;
  const double width = mainData.designWidth();
  bgPattern_->setWidth(width);
  const std::array<runtime::Node*, 6> laidOut{bet_.get(),         lines_.get(),    maxLines_.get(),
                                              information_.get(), autoSpin_.get(), spin_.get()};
  double sum = 0;
  for (const runtime::Node* element : laidOut) {
    sum += element->width();
  }
  const double pad = CONFIG::BUTTON_PADDING;
  // Six elements have seven gaps, counting both ends. With width 960, a sum of 800 and a pad of
  // 10, 960 - 800 - 70 leaves 90, all of which goes to the information panel. A negative rest
  // narrows the panel instead.
  const double free = width - sum - pad * (laidOut.size() + 1);
  information_->setWidth(information_->width() + free);
  double rightEnd = 0;
  for (runtime::Node* element : laidOut) {
    // rightEnd is the right edge of the element before, so in that example the last one ends at
    // 950, one pad short of 960.
    element->setX(rightEnd + pad);
    rightEnd += pad + element->width();
  }
  // The stop button takes the place of the auto-spin button, since setIsAutoSpin shows one and
  // hides the other.
  stopAutoButton_->setX(autoSpin_->x());
  countSpinIcon_->setX(spin_->x());
  // Read after the loop, because the panel has its final place and width only then.
  const double panelRight = information_->x() + information_->width();
  lastWinTxt_->setX(panelRight - lastWinTxt_->width() - TEXT_PADDING);
  totalBetTxt_->setX(panelRight - totalBetTxt_->width() - TEXT_PADDING);

  setScale(mainData.stageRatio.value_or(1));
  setPosition(0, mainData.realStageHeight.value_or(CONFIG::ORIGIN_HEIGHT) - height());
}

int BottomBar::lineCount() const {
  return mainData.userSlots ? static_cast<int>(mainData.userSlots->lines.size()) : 0;
}

bool BottomBar::canAfford() const {
  const double chips = mainData.myInfo()->chips.value_or(0);
  // The product is taken in double, so a large bet cannot overflow int. A bet of 500 on 20 lines
  // needs 10,000 chips, and exactly 10,000 is enough.
  return chips >= static_cast<double>(mainData.currentBet()) * lineCount();
}

void BottomBar::showTotalBet(int lines) {
  totalBetTxt_->setText(
      SupportClass::formatNumber(static_cast<double>(mainData.currentBet()) * lines));
}

void BottomBar::onSlotsInfo() {
  betText_->setText(SupportClass::formatNumber(mainData.currentBet()));
  if (mainData.userSlots) {
    linesText_->setText(std::to_string(lineCount()));
    showTotalBet(lineCount());
  }
}

void BottomBar::onCurrentBet() {
  if (mainData.userSlots) {
    showTotalBet(lineCount());
  }
}

void BottomBar::onBet() {
  if (!mainData.slotsInfo) {
    return;
  }
  const std::vector<int>& steps = mainData.slotsInfo->betSteps;
  const int current = mainData.currentBet();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] == current) {
      // The last step wraps to the first: with steps 10, 20 and 50, a bet of 20 becomes 50 and 50
      // becomes 10. A bet that is not among the steps matches nothing and stays as it is.
      const int next = i + 1 == steps.size() ? steps.front() : steps[i + 1];
      mainData.setCurrentBet(next);
      // Written here because onCurrentBet refreshes only the total.
      betText_->setText(SupportClass::formatNumber(next));
      return;
    }
  }
}

void BottomBar::onLines() {
  if (!mainData.userSlots) {
    return;
  }
  auto window = std::make_shared<PayLinesWindow>();
  // The window's event is passed on as the bar's own, so listeners need to know only the bar.
  payLinesClosed_ =
      window->subscribe(PayLinesWindow::UPDATE_LINES, [this](Event&) { dispatch(UPDATE_LINES); });
  WindowLayer::getInstance()->openWindow(window);
}

void BottomBar::onMaxLines() {
  if (!mainData.userSlots) {
    return;
  }
  // A reference, so the shared model itself is changed and lineCount() gives 20 from here on. Line
  // numbers start at 0 and run to 19.
  std::vector<int>& lines = mainData.userSlots->lines;
  lines.clear();
  for (int line = 0; line < kAllLines; ++line) {
    lines.push_back(line);
  }
  linesText_->setText(std::to_string(kAllLines));
  showTotalBet(kAllLines);
  // Dispatched last, so that listeners find the full list already in place.
  dispatch(MAX_LINE_BUTTON_CLICK);
}

void BottomBar::onSpin() {
  if (!mainData.userSlots) {
    return;
  }
  if (!canAfford()) {
    WindowLayer::getInstance()->openAlertWindow(std::string(NOT_ENOUGH_MONEY));
    return;
  }
  // A listener may let go of the bar during the dispatch; this reference keeps it alive for the
  // call that follows.
  const runtime::Node::Ptr keep = shared_from_this();
  dispatch(SPIN_BUTTON_CLICK);
  setEnableSpin(false);
}

void BottomBar::onAutoSpin() {
  if (!mainData.userSlots) {
    return;
  }
  const runtime::Node::Ptr keep = shared_from_this();
  // Each reset fires its count event, which clears the counter and the auto-spin display.
  mainData.setCountSpinLose(0);
  mainData.setCountSpinRound(0);
  // Checked after the resets, so a refused auto spin still leaves both counters at 0.
  if (!canAfford()) {
    WindowLayer::getInstance()->openAlertWindow(std::string(NOT_ENOUGH_MONEY));
    return;
  }
  dispatch(AUTO_SPIN_BUTTON_CLICK);
  // This dispatches SPIN_BUTTON_CLICK itself, so listeners hear of the auto spin before its first
  // spin.
  setIsAutoSpin(true);
}

void BottomBar::onStop() {
  setIsAutoSpin(false);
}

void BottomBar::onCount(int counter) {
  countSpin_->setText(std::to_string(counter));
  // Reached both when a run has used up its count and when onAutoSpin resets the counters.
  if (counter == 0) {
    setIsAutoSpin(false);
  }
}

void BottomBar::setIsAutoSpin(bool value) {
  isAutoSpin_ = value;
  if (!value) {
    stopAutoButton_->setVisible(false);
    countSpinIcon_->setVisible(false);
    autoSpin_->setVisible(true);
    mainData.isAutoSpin = false;
    // Applies the present state again rather than enabling: stopping in the middle of a spin
    // leaves the buttons disabled until setEnableSpin(true) is called.
    setEnableSpin(enableSpin_);
    return;
  }
  const runtime::Node::Ptr keep = shared_from_this();
  stopAutoButton_->setVisible(true);
  autoSpin_->setVisible(false);
  // Any other mode loads no counter and leaves the count icon as it was.
  if (mainData.autoSpinMode == MainData::SPIN_X_LOSE) {
    countSpinIcon_->setVisible(true);
    autoSpinDes_->setText("Lose");
    // The new count reaches countSpin_ through the count event and onCount, not from here.
    mainData.setCountSpinLose(mainData.autoSpinLoseValue);
  } else if (mainData.autoSpinMode == MainData::SPIN_X_ROUND) {
    countSpinIcon_->setVisible(true);
    autoSpinDes_->setText("Round");
    mainData.setCountSpinRound(mainData.autoSpinRoundValue);
  }
  mainData.isAutoSpin = true;
  setEnableSpin(false);
  dispatch(SPIN_BUTTON_CLICK);
}

void BottomBar::setEnableSpin(bool value) {
  enableSpin_ = value;
  for (MobileButton* button :
       {spin_.get(), autoSpin_.get(), bet_.get(), lines_.get(), maxLines_.get()}) {
    button->setEnable(value);
  }
}

void BottomBar::setIsFreeSpin(bool value) {
  isFreeSpin_ = value;
  const runtime::Node::Ptr keep = shared_from_this();
  mainData.setIsFreeSpin(value);
  // The stop button is not among those setEnableSpin handles, so it is switched separately.
  stopAutoButton_->setEnable(!value);
  setEnableSpin(!value);
  if (value) {
    dispatch(SPIN_BUTTON_CLICK);
  }
}

void BottomBar::onHaveFreeSpin() {
  if (!mainData.userSlots || mainData.userSlots->freeSpins <= 0) {
    return;
  }
  // Both tallies restart before the window opens, so the new round does not add to the last one.
  mainData.countFreeSpin = 0;
  mainData.countWinChips = 0;
  auto window = std::make_shared<FreeSpinWindow>();
  window->setFreeSpinNumber(mainData.userSlots->freeSpins);
  // The free spins begin with the player's tap in the window, not with the event that opened it.
  freeSpinTapped_ = window->subscribe(FreeSpinWindow::CONTINUE_FREE_SPIN,
                                      [this](Event&) { setIsFreeSpin(true); });
  WindowLayer::getInstance()->openWindow(window);
}

void BottomBar::setLastWin(double amount) {
  // A win of zero or less stays at this 0, with no effect or sound.
  lastWinTxt_->setText("0");
  if (amount <= 0) {
    return;
  }
  EffectLayer::getInstance()->addEffectIncreaseText(lastWinTxt_, amount);
  const int bet = mainData.currentBet();
  // The bet is checked first to avoid dividing by zero. The limit itself is excluded: at a bet of
  // 10, a win of 800 gives 80 and the normal sound, while 801 gives 80.1 and the big one.
  const bool big = bet > 0 && amount / bet > kBigWinSoundRatio;
  SoundManager::getInstance().playSound(big ? SoundLib::BIG_WIN_SOUND : SoundLib::NORMAL_WIN_SOUND);
}

}  // namespace quintara::game
