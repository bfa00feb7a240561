/*
 * Drives the reels through a spin and then loops the win presentation, as a chain of timers and
 * clip frame checks. startRun clears the old displays and starts the columns; showResult leads
 * through resultTimer_, stopTimer_ and finishTimer_ to the spinFinish event. The presentation goes
 * from a big display, if one is due, to all winning lines together, then line by line, and back to
 * its top. The steps read the spin result from the hub when they need it, so it must be there
 * before showResult is called. Leaving the stage cuts both chains.
 */
#include "game/view/MachineContainer.h"

#include <stdexcept>

#include "game/CONFIG.h"
#include "game/ScreenGeometry.h"
#include "game/model/MainData.h"
#include "game/view/effectLayer/EffectLayer.h"
#include "game/view/slotMachine/slotColumn/SlotColumn.h"
#include "game/view/slotMachine/slotShell/SlotShell.h"
#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace quintara::game {

namespace {

using runtime::Clip;
using runtime::Event;
using runtime::Node;
using runtime::TextField;
using runtime::TimerEvent;

// Fifteen cells, the upper bound for the matched cell numbers of a pay line.
constexpr int kCells = MachineContainer::COLUMNS * MachineContainer::ROWS;

void takeNoInput(Node& node) {
  node.setMouseEnabled(false);
  node.setMouseChildren(false);
}

std::shared_ptr<Clip> stoppedHiddenClip(runtime::SymbolLibrary& symbols, std::string_view name) {
  auto clip = symbols.createAs<Clip>(name);
  if (!clip) {
    throw std::logic_error("no clip symbol '" + std::string(name) + "'");
  }
  clip->stop();
  clip->setVisible(false);
  takeNoInput(*clip);
  return clip;
}

Node::Ptr layer(std::string name) {
  auto node = Node::create(std::move(name));
  takeNoInput(*node);
  return node;
}

}  // namespace

// Puts all columns back, whatever an earlier, unfinished order had left.
void MachineContainer::ColumnOrder::refill() {
  for (int i = 0; i < COLUMNS; ++i) {
    left_[static_cast<std::size_t>(i)] = i;
  }
  count_ = COLUMNS;
}

// Picks one of the first count_ entries and closes the gap by shifting the later ones left. From 0
// 1 2 3 4, place 1 returns column 1 and leaves 0 2 3 4 with count_ 4, so no column comes twice
// before the next refill. The check for zero comes first because the distribution needs a range
// that is not empty.
int MachineContainer::ColumnOrder::draw(std::mt19937& random) {
  if (count_ == 0) {
    return -1;
  }
  std::uniform_int_distribution<int> place(0, count_ - 1);
  const int at = place(random);
  const int column = left_[static_cast<std::size_t>(at)];
  for (int i = at; i + 1 < count_; ++i) {
    left_[static_cast<std::size_t>(i)] = left_[static_cast<std::size_t>(i + 1)];
  }
  --count_;
  return column;
}

MachineContainer::MachineContainer()
    : startTimer_(runtime().loop(), START_INTERVAL_MS, COLUMNS),
      resultTimer_(runtime().loop(), RESULT_DELAY_MS, 1),
      stopTimer_(runtime().loop(), STOP_INTERVAL_MS, COLUMNS),
      finishTimer_(runtime().loop(), FINISH_DELAY_MS, 1),
      allLinesTimer_(runtime().loop(), ALL_LINES_MS, 1),
      oneLineTimer_(runtime().loop(), ONE_LINE_MS, 0) {
  setName("machineContainer");
  addContent(CONTENT_SYMBOL);

  background_ = part<Clip>(*content, "background");
  background_->gotoAndStop(SlotShell::themeForSlotsId(mainData.slotsId));
  lineMC_ = part<Node>(*content, "lineMC");
  takeNoInput(*lineMC_);
  // lineDrawing uses its child without a null check, so art with too few drawings is refused here
  // rather than during a win.
  if (lineMC_->numChildren() < static_cast<std::size_t>(LINES)) {
    throw std::logic_error("'lineMC' has fewer than twenty pay-line drawings");
  }
  countFreeSpinIcon_ = part<Node>(*content, "countFreeSpinIcon");
  freeSpinNumber_ = part<TextField>(*countFreeSpinIcon_, "freeSpinNumber");
  countFreeSpinIcon_->setVisible(false);
  moneyEffect_ = part<Clip>(*content, "moneyEffect");
  moneyEffect_->stop();
  moneyEffect_->setVisible(false);
  takeNoInput(*moneyEffect_);
  // Both big displays are prepared alike; their clips stay outside their layers until
  // showBigDisplay first needs them.
  for (auto [display, amountName, symbol, layerName] :
       {std::tuple{&bigWin_, "moneyTextEffect", BIG_WIN_SYMBOL, "bigWinLayer"},
        std::tuple{&jackpot_, "jackpotMoneyTextEffect", JACKPOT_SYMBOL, "jackpotLayer"}}) {
    display->amount = part<Node>(*content, amountName);
    display->amountText = part<TextField>(*display->amount, "moneyTxt");
    display->amount->setVisible(false);
    display->clip = stoppedHiddenClip(runtime().symbols(), symbol);
    display->layer = layer(layerName);
  }
  hideAllLines();

  for (int i = 0; i < COLUMNS; ++i) {
    auto column = std::make_shared<SlotColumn>();
    column->setName("slotColumn" + std::to_string(i));
    // The columns land at x 72, 237, 402, 567 and 732.
    column->setPosition(COLUMN_X + COLUMN_PITCH * i, COLUMN_Y);
    columns_[static_cast<std::size_t>(i)] = std::move(column);
  }

  // From the bottom: the frame, the reels, the lines, the counter, the two animations, their
  // amounts and the coin burst over everything.
  for (const auto& column : columns_) {
    addChild(column);
  }
  addChild(lineMC_);
  addChild(countFreeSpinIcon_);
  addChild(bigWin_.layer);
  addChild(jackpot_.layer);
  addChild(bigWin_.amount);
  addChild(jackpot_.amount);
  addChild(moneyEffect_);

  startTicks_ = startTimer_.subscribe(TimerEvent::TIMER, [this](Event&) { onStartTick(); });
  resultTicks_ = resultTimer_.subscribe(TimerEvent::TIMER, [this](Event&) { onResultDelay(); });
  stopTicks_ = stopTimer_.subscribe(TimerEvent::TIMER, [this](Event&) { onStopTick(); });
  finishTicks_ = finishTimer_.subscribe(TimerEvent::TIMER, [this](Event&) { onFinish(); });
  allLinesTicks_ =
      allLinesTimer_.subscribe(TimerEvent::TIMER, [this](Event&) { onAllLinesShown(); });
  oneLineTicks_ = oneLineTimer_.subscribe(TimerEvent::TIMER, [this](Event&) { onOneLineTick(); });
}

MachineContainer::~MachineContainer() = default;

// With a bet of 5, a win of 400 gives 80 and counts as big, while 395 gives 79 and does not.
// Testing the bet first also keeps the division away from zero.
bool MachineContainer::isBigWin(double winChips, int betPerLine) {
  return betPerLine > 0 && winChips / betPerLine >= BIG_WIN_RATIO;
}

Node& MachineContainer::lineDrawing(int line) const {
  return *lineMC_->childAt(static_cast<std::size_t>(line));
}

// A borrowed pointer, null when the hub has no result. Fetch it again after anything that may
// change the hub instead of keeping it.
const SpinResult* MachineContainer::result() const {
  return mainData.spinResult().get();
}

// ----- a spin

void MachineContainer::startRun() {
  hideCoinBurst();
  hideBigDisplay(bigWin_);
  hideBigDisplay(jackpot_);
  oneLineTimer_.stop();
  hideAllLines();
  hideAllTwinkles();
  startOrder_.refill();
  // One column is drawn ahead; each tick starts the drawn one and draws the next, until -1 says
  // that none is left.
  startingColumn_ = startOrder_.draw(runtime().random());
  startTimer_.reset();
  startTimer_.start();
}

void MachineContainer::onStartTick() {
  if (startingColumn_ < 0) {
    return;
  }
  column(startingColumn_).startRun();
  startingColumn_ = startOrder_.draw(runtime().random());
}

void MachineContainer::showResult() {
  stopOrder_.refill();
  stoppingColumn_ = stopOrder_.draw(runtime().random());
  resultTimer_.reset();
  resultTimer_.start();
}

void MachineContainer::onResultDelay() {
  stopTimer_.reset();
  stopTimer_.start();
}

void MachineContainer::onStopTick() {
  if (stoppingColumn_ < 0) {
    stopTimer_.stop();
    return;
  }
  column(stoppingColumn_).setResult(symbolsOf(stoppingColumn_));
  stoppingColumn_ = stopOrder_.draw(runtime().random());
  // The draw after the fifth stop gives -1, so the final delay begins in the same tick as the last
  // column's stop.
  if (stoppingColumn_ < 0) {
    stopTimer_.stop();
    finishTimer_.reset();
    finishTimer_.start();
  }
}

// Gives the column's symbols from top row index 0 to 2. Missing values stay 0: a column with only
// 4 and 7 is logged and becomes 4, 7, 0, so the reel can still stop.
std::array<int, 3> MachineContainer::symbolsOf(int columnIndex) const {
  std::array<int, 3> symbols{};
  const SpinResult* spin = result();
  const auto index = static_cast<std::size_t>(columnIndex);
  if (spin == nullptr || index >= spin->slots.size() || spin->slots[index].size() < 3) {
    // The decoder hands over whole grids; a short one lands on symbol 0 where it says nothing.
    runtime().debug().write("MachineContainer: the spin result has no three symbols for column " +
                            std::to_string(columnIndex));
  }
  if (spin != nullptr && index < spin->slots.size()) {
    const std::vector<int>& given = spin->slots[index];
    for (std::size_t row = 0; row < symbols.size() && row < given.size(); ++row) {
      symbols[row] = given[row];
    }
  }
  return symbols;
}

void MachineContainer::onFinish() {
  finishTimer_.stop();
  // The playing screen handles spinFinish at once and may drop this machine meanwhile.
  const std::shared_ptr<Node> keep = shared_from_this();
  dispatch(SPIN_FINISH);
  // Read only after the dispatch, since the handlers run within it and may have changed the hub's
  // result.
  const SpinResult* spin = result();
  if (spin != nullptr && spin->winChips > 0) {
    playCoinBurst();
  }
}

void MachineContainer::playCoinBurst() {
  moneyEffect_->setVisible(true);
  moneyEffect_->gotoAndPlay(1);
  // Ends the burst on the clip's last frame, so that it plays once instead of looping.
  coinCheck_ = moneyEffect_->subscribe(Event::ENTER_FRAME, [this](Event&) {
    if (moneyEffect_->currentFrame() == moneyEffect_->totalFrames()) {
      hideCoinBurst();
    }
  });
}

void MachineContainer::hideCoinBurst() {
  coinCheck_.reset();
  moneyEffect_->stop();
  moneyEffect_->setVisible(false);
}

// ----- the win presentation

void MachineContainer::showWinJackpot() {
  showBigDisplay(jackpot_);
}

void MachineContainer::showBigWin() {
  showBigDisplay(bigWin_);
}

// Plays the clip once and counts the amount up beside it; the last frame leads on to the lines
// through endBigDisplay. The handler keeps a reference to the display, so pass only the members
// bigWin_ or jackpot_, never a temporary.
void MachineContainer::showBigDisplay(BigDisplay& display) {
  const SpinResult* spin = result();
  const double amount = spin != nullptr ? spin->winChips : 0;
  if (!display.placed) {
    display.clip->setPosition(EFFECT_X, EFFECT_Y);
    display.layer->addChild(display.clip);
    display.placed = true;
  }
  display.clip->setVisible(true);
  display.clip->gotoAndPlay(1);
  display.frameCheck = display.clip->subscribe(Event::ENTER_FRAME, [this, &display](Event&) {
    if (display.clip->currentFrame() == display.clip->totalFrames()) {
      endBigDisplay(display);
    }
  });
  // The text effect counts from the number shown, so an amount left from an earlier win has to be
  // cleared first.
  display.amountText->setText("0");
  display.amount->setVisible(true);
  EffectLayer::getInstance()->addEffectIncreaseText(display.amountText, amount);
}

void MachineContainer::endBigDisplay(BigDisplay& display) {
  hideBigDisplay(display);
  showAllLine();
}

void MachineContainer::hideBigDisplay(BigDisplay& display) {
  display.frameCheck.reset();
  display.clip->stop();
  display.clip->setVisible(false);
  display.amount->setVisible(false);
}

// Adds the winning lines to the drawings already visible and restarts the delay before they are
// shown singly.
void MachineContainer::showAllLine() {
  if (const SpinResult* spin = result()) {
    for (const PayLine& payLine : spin->payLines) {
      showLine(payLine.line);
    }
  }
  allLinesTimer_.reset();
  allLinesTimer_.start();
}

void MachineContainer::onAllLinesShown() {
  hideAllLines();
  const SpinResult* spin = result();
  // Without winning lines the cycle ends here, with all drawings hidden.
  if (spin == nullptr || spin->payLines.empty()) {
    return;
  }
  lineIndexToShow_ = 0;
  showOneLine();
  oneLineTimer_.reset();
  oneLineTimer_.start();
}

void MachineContainer::onOneLineTick() {
  const SpinResult* spin = result();
  const int count = spin != nullptr ? static_cast<int>(spin->payLines.size()) : 0;
  if (lineIndexToShow_ >= count) {
    // The last line's drawing stays under a replayed big display.
    oneLineTimer_.stop();
    hideAllTwinkles();
    presentWin();
    return;
  }
  hideAllLines();
  showOneLine();
}

// Needs a result and a lineIndexToShow_ within its pay lines; both callers check this first.
void MachineContainer::showOneLine() {
  hideAllTwinkles();
  const PayLine& payLine = result()->payLines[static_cast<std::size_t>(lineIndexToShow_)];
  showLine(payLine.line);
  for (const int cell : payLine.matched) {
    if (cell >= 0 && cell < kCells) {
      // Cells are numbered row by row across the five columns: cell 7 is column 2, row 1. Numbers
      // outside the grid are skipped.
      column(cell % COLUMNS).showTwinkle(cell / COLUMNS);
    }
  }
  ++lineIndexToShow_;
}

// The jackpot is tested first, so a jackpot that is also a big win gets only the jackpot display.
void MachineContainer::presentWin() {
  const SpinResult* spin = result();
  if (spin != nullptr && spin->isWinJackpot) {
    showWinJackpot();
  } else if (spin != nullptr && isBigWin(spin->winChips, mainData.currentBet())) {
    showBigWin();
  } else {
    showAllLine();
  }
}

void MachineContainer::showAllChoosedLine() {
  hideAllLines();
  if (mainData.userSlots) {
    for (const int line : mainData.userSlots->lines) {
      showLine(line);
    }
  }
}

void MachineContainer::showLine(int line) {
  if (line >= 0 && line < LINES) {
    lineDrawing(line).setVisible(true);
  }
}

// Also cancels the pending onAllLinesShown, so a caller that wants the delay must start
// allLinesTimer_ afterwards, as showAllLine does.
void MachineContainer::hideAllLines() {
  allLinesTimer_.stop();
  for (const Node::Ptr& drawing : lineMC_->children()) {
    drawing->setVisible(false);
  }
}

void MachineContainer::hideAllTwinkles() {
  for (const auto& c : columns_) {
    c->hideAllTwinkle();
  }
}

// ----- the free-spin counter

void MachineContainer::updateFreeSpinNumber(int number) {
  freeSpinNumber_->setText(std::to_string(number));
}

void MachineContainer::onFreeSpinStatus() {
  const bool on = mainData.isFreeSpin();
  countFreeSpinIcon_->setVisible(on);
  if (on) {
    // Shows 0 while the hub has no player data for the machine.
    updateFreeSpinNumber(mainData.userSlots ? mainData.userSlots->freeSpins : 0);
  }
}

// ----- the stage

void MachineContainer::onStageChanged() {
  if (onStage()) {
    const double ratio = mainData.stageRatio.value_or(1);
    // Narrower than the frame (a 4:3 screen), the machine shrinks to the screen's width.
    setScale(1);
    // width() follows the current scale, hence the reset to 1 above: measured at an old scale, the
    // machine would be fitted wrongly on a second entry.
    setScale(ScreenGeometry::fitRatio(ratio, mainData.designWidth(), width()));
    const double realWidth = mainData.realStageWidth.value_or(stage()->stageWidth());
    // Centred using the width after scaling: 1024 on the stage and 960 for the machine give x =
    // 32.
    setX((realWidth - width()) / 2);
    setY(CONFIG::MACHINE_PADDING_TOP * ratio);
    freeSpinStatus_ = mainData.subscribe(MainData::CHANGE_FREE_SPIN_STATUS,
                                         [this](Event&) { onFreeSpinStatus(); });
    return;
  }
  // Nothing stopped here resumes on re-entry; a later startRun, showResult or win display call has
  // to set it going again.
  hideCoinBurst();
  startTimer_.stop();
  oneLineTimer_.stop();
  stopTimer_.stop();
  finishTimer_.stop();
  allLinesTimer_.stop();
  resultTimer_.stop();
  bigWin_.frameCheck.reset();
  jackpot_.frameCheck.reset();
  freeSpinStatus_.reset();
}

}  // namespace quintara::game
