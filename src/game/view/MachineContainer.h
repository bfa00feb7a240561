#pragma once
// The machine on the playing screen: the tier's frame, the five reels, the pay-line drawings,
// the free-spin counter and the win displays. It runs a spin's timing (the columns start 150 ms
// apart in a random order; 1500 ms after the answer they stop 300 ms apart in another random
// order; `spinFinish` 1500 ms after the last stop) and afterwards presents the win in an endless
// cycle until the next startRun. Made with std::make_shared while a runtime::Runtime exists with
// the art registered; while on the stage it lays itself out and listens to the hub, and it stops
// every timer and frame check when it leaves. Event thread only; the timer ticks and frame
// checks of a spin allocate nothing.

#include <array>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "game/view/BaseView.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Timer.h"

namespace quintara::runtime {
class Clip;
class TextField;
}  // namespace quintara::runtime

namespace quintara::game {

class SlotColumn;
struct SpinResult;

class MachineContainer : public BaseView {
 public:
  static constexpr std::string_view SPIN_FINISH = "spinFinish";
  static constexpr std::string_view CONTENT_SYMBOL = "zMachineContainer";
  static constexpr std::string_view BIG_WIN_SYMBOL = "zBigWinEffect";
  static constexpr std::string_view JACKPOT_SYMBOL = "zJackpotEffect";

  static constexpr int COLUMNS = 5;
  static constexpr int ROWS = 3;
  static constexpr int LINES = 20;
  static constexpr double COLUMN_X = 72;
  static constexpr double COLUMN_PITCH = 165;
  static constexpr double COLUMN_Y = 1;
  static constexpr double EFFECT_X = 480;
  static constexpr double EFFECT_Y = 236;

  static constexpr double START_INTERVAL_MS = 150;
  static constexpr double RESULT_DELAY_MS = 1500;
  static constexpr double STOP_INTERVAL_MS = 300;
  static constexpr double FINISH_DELAY_MS = 1500;
  static constexpr double ALL_LINES_MS = 3000;
  static constexpr double ONE_LINE_MS = 1000;
  static constexpr double BIG_WIN_RATIO = 80;

  // Throws std::logic_error when the art lacks a symbol or a part the machine needs.
  MachineContainer();
  ~MachineContainer() override;
  std::string className() const override { return "MachineContainer"; }

  // Clears the last spin's displays and starts the reels, one column every 150 ms.
  void startRun();
  // Stops the reels on the hub's spin result (its "slots") and dispatches spinFinish 4500 ms
  // after the call.
  void showResult();
  // The three win displays; the big ones count the win up from 0 and go on to the lines.
  void showWinJackpot();
  void showBigWin();
  void showAllLine();
  // Shows the drawings of the lines the player has chosen (the hub's userSlots "lines").
  void showAllChoosedLine();
  void updateFreeSpinNumber(int number);

  // The big-win rule: a win of at least 80 times the bet per line (never with no bet).
  static bool isBigWin(double winChips, int betPerLine);

  // ----- parts, for the playing screen and tests
  SlotColumn& column(int index) const { return *columns_.at(static_cast<std::size_t>(index)); }
  // Pay-line drawing n (0 to 19).
  runtime::Node& lineDrawing(int line) const;
  runtime::Clip& bigWinEffect() const { return *bigWin_.clip; }
  runtime::Clip& jackpotEffect() const { return *jackpot_.clip; }
  runtime::Clip& coinBurst() const { return *moneyEffect_; }
  runtime::Node& freeSpinCounter() const { return *countFreeSpinIcon_; }
  int lineIndexToShow() const { return lineIndexToShow_; }

 protected:
  void onStageChanged() override;

 private:
  // The columns still to start or to stop, taken out one at a time at a random place.
  class ColumnOrder {
   public:
    void refill();
    // The next column, or -1 when none is left.
    int draw(std::mt19937& random);

   private:
    std::array<int, COLUMNS> left_{};
    int count_ = 0;
  };

  // A big display: its clip in a layer of its own, the amount it counts and its frame check.
  struct BigDisplay {
    std::shared_ptr<runtime::Clip> clip;
    runtime::Node::Ptr layer;
    runtime::Node::Ptr amount;
    std::shared_ptr<runtime::TextField> amountText;
    runtime::Subscription frameCheck;
    bool placed = false;
  };

  void onStartTick();
  void onResultDelay();
  void onStopTick();
  void onFinish();
  void onAllLinesShown();
  void onOneLineTick();
  void onFreeSpinStatus();

  void showBigDisplay(BigDisplay& display);
  void endBigDisplay(BigDisplay& display);
  void hideBigDisplay(BigDisplay& display);
  void playCoinBurst();
  void hideCoinBurst();
  void showOneLine();
  void hideAllLines();
  void hideAllTwinkles();
  void showLine(int line);
  // Starts the presentation again from its top: jackpot, big win or the lines.
  void presentWin();
  std::array<int, 3> symbolsOf(int column) const;
  const SpinResult* result() const;

  std::array<std::shared_ptr<SlotColumn>, COLUMNS> columns_;
  std::shared_ptr<runtime::Clip> background_;
  runtime::Node::Ptr lineMC_;
  runtime::Node::Ptr countFreeSpinIcon_;
  std::shared_ptr<runtime::TextField> freeSpinNumber_;
  std::shared_ptr<runtime::Clip> moneyEffect_;
  BigDisplay bigWin_;
  BigDisplay jackpot_;

  ColumnOrder startOrder_;
  ColumnOrder stopOrder_;
  int startingColumn_ = -1;
  int stoppingColumn_ = -1;
  int lineIndexToShow_ = 0;

  runtime::Timer startTimer_;
  runtime::Timer resultTimer_;
  runtime::Timer stopTimer_;
  runtime::Timer finishTimer_;
  runtime::Timer allLinesTimer_;
  runtime::Timer oneLineTimer_;
  runtime::Subscription startTicks_;
  runtime::Subscription resultTicks_;
  runtime::Subscription stopTicks_;
  runtime::Subscription finishTicks_;
  runtime::Subscription allLinesTicks_;
  runtime::Subscription oneLineTicks_;
  runtime::Subscription coinCheck_;
  runtime::Subscription freeSpinStatus_;
};

}  // namespace quintara::game
