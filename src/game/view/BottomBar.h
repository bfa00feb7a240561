#pragma once
// The control strip along the bottom of the machine screen ("_BottomMenu"): bet per line, pay
// lines, max lines, the last-win and total-bet texts, auto-spin with its stop button and counter,
// and spin. It makes the balance check before a player's spin and tells the machine screen to
// start spins by dispatching spinButtonClick; the screen runs the rest of the cycle. Built once
// per machine screen, laid out once (resize); hub subscriptions live while it is on the stage.
// Before the machine information has arrived (no userSlots / slotsInfo) the wager and spin
// controls ignore presses.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/view/BaseView.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class MobileButton;

class BottomBar : public BaseView {
 public:
  static constexpr std::string_view SPIN_BUTTON_CLICK = "spinButtonClick";
  static constexpr std::string_view AUTO_SPIN_BUTTON_CLICK = "autoSpinButtonClick";
  static constexpr std::string_view MAX_LINE_BUTTON_CLICK = "maxLineButtonClick";
  // Passed on from the pay-line window when it closes.
  static constexpr std::string_view UPDATE_LINES = "updateLine";
  static constexpr std::string_view NOT_ENOUGH_MONEY = "Not enough money to spin !!";
  static constexpr double TEXT_PADDING = 20;

  BottomBar();
  std::string className() const override { return "BottomBar"; }

  // Lays the bar out for the screen's design width and puts it on the bottom edge; only the
  // first call does anything.
  void resize();
  bool laidOut() const { return laidOut_; }

  // "0", then (for a positive amount) a count-up to it with the win sound: the big-win sound
  // above 80 times the bet per line, the normal one otherwise.
  void setLastWin(double amount);

  bool enableSpin() const { return enableSpin_; }
  // The enabled state of spin, auto-spin, bet, lines and max lines (not of the stop button).
  void setEnableSpin(bool value);
  bool isAutoSpin() const { return isAutoSpin_; }
  // true: stop button (and, in the counting modes, the counter) shown, the hub's isAutoSpin
  // set, controls disabled, the first auto-spin requested; false: back to the auto-spin button.
  void setIsAutoSpin(bool value);
  bool isFreeSpin() const { return isFreeSpin_; }
  // true: stop button disabled, controls disabled, the first free spin requested; false: both
  // enabled again. Also written to the hub.
  void setIsFreeSpin(bool value);

 protected:
  void onStageChanged() override;

 private:
  void wire(const std::shared_ptr<MobileButton>& button, void (BottomBar::*action)());
  void onBet();
  void onLines();
  void onMaxLines();
  void onSpin();
  void onAutoSpin();
  void onStop();
  void onSlotsInfo();
  void onCurrentBet();
  void onCount(int counter);
  void onHaveFreeSpin();
  // The chosen lines, or none before the machine information.
  int lineCount() const;
  bool canAfford() const;
  void showTotalBet(int lines);

  std::shared_ptr<MobileButton> bet_, lines_, maxLines_, autoSpin_, spin_, stopAutoButton_;
  runtime::Node::Ptr bgPattern_, information_, countSpinIcon_;
  std::shared_ptr<runtime::TextField> betText_, linesText_, countSpin_, autoSpinDes_;
  std::shared_ptr<runtime::TextField> lastWinTxt_, totalBetTxt_;

  bool enableSpin_ = true;
  bool isAutoSpin_ = false;
  bool isFreeSpin_ = false;
  bool laidOut_ = false;

  std::vector<runtime::Subscription> releases_;
  std::vector<runtime::Subscription> hub_;
  runtime::Subscription payLinesClosed_;  // updateLine of the pay-line window last opened
  runtime::Subscription freeSpinTapped_;  // continueFreeSpin of the free-spin window
};

}  // namespace quintara::game
