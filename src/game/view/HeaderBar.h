#pragma once
// The strip along the top of the machine screen ("_HeaderBar"): back, the balance button with
// the player's chips, the machine's jackpot with the tier's icon, pay table and settings. The
// machine screen handles back and pay table and writes the balance (myMoney, counted up); the
// bar shows the jackpot when the machine information arrives and serves the balance and
// settings buttons itself. Its buttons are never disabled. Built once per machine screen, laid
// out once (resize); the hub subscription lives while it is on the stage. The settings window is
// built at the first press and kept; every later press reopens it after it has taken the sound
// manager's switches and the hub's auto-spin mode, values and player again.

#include <memory>
#include <string>
#include <string_view>

#include "game/view/BaseView.h"

namespace quintara::runtime {
class TextField;
class Clip;
}  // namespace quintara::runtime

namespace quintara::game {

class MobileButton;
class SettingWindow;
class StoreWindow;

class HeaderBar : public BaseView {
 public:
  static constexpr double MONEY_TEXT_INSET = 49;
  static constexpr double MONEY_TEXT_NARROWING = 104;
  static constexpr double JACKPOT_ICON_INSET = 9;
  static constexpr double JACKPOT_TEXT_NARROWING = 180;
  static constexpr double JACKPOT_TEXT_RIGHT_INSET = 13;

  HeaderBar();
  std::string className() const override { return "HeaderBar"; }

  // Lays the bar out for the screen's design width along the top edge; only the first call
  // does anything.
  void resize();
  bool laidOut() const { return laidOut_; }

  double myMoney() const { return myMoney_; }
  // Stores the balance and counts the balance text from what it shows to it, up or down.
  void setMyMoney(double chips);

  // The machine screen subscribes to their releases.
  std::shared_ptr<MobileButton> backBtn;
  std::shared_ptr<MobileButton> myMoneyBtn;
  std::shared_ptr<MobileButton> payTableBtn;

  // The settings window, null until the settings button's first release.
  const std::shared_ptr<SettingWindow>& settingWindow() const { return settingWindow_; }

 protected:
  void onStageChanged() override;

 private:
  void onSlotsInfo();
  void openSettings();
  void openStore();

  std::shared_ptr<MobileButton> settingButton_;
  std::shared_ptr<SettingWindow> settingWindow_;
  runtime::Node::Ptr bgPattern_, jackpot_;
  std::shared_ptr<runtime::Clip> jackpotIcon_;
  std::shared_ptr<runtime::TextField> myMoneyTxt_, jackpotTxt_;
  double myMoney_ = 0;
  bool laidOut_ = false;
  std::shared_ptr<StoreWindow> storeWindow_;
  runtime::Subscription settingRelease_, moneyRelease_, slotsInfo_;
};

}  // namespace quintara::game
