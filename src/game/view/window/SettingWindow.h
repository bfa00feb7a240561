#pragma once
// The settings window ("zSettingWindow"), full screen: the sound and music switches, the auto-spin
// mode with the round and lose sliders, the player's name and picture, the profile editor (guests
// only; it opens over this window, which stays) and log-out. Every change takes effect at once on
// the sound manager or the hub and is written into the local store "settingInfo" as it happens
// (the store is written to disk when the program ends); touching a slider also chooses its mode.
// Building the window applies the current settings, which writes "isSoundOn", "isMusicOn" and
// "autoSpinMode". The settings panel is the one row of a vertical kinetic list over
// "childContainer". While on the stage it follows the hub's updateMyInfo.
//
// The lobby makes a new one for each opening; the header bar keeps one and calls
// applyCurrentSettings() before each reopening, so that a kept window never shows switches, a
// mode or slider values that changed elsewhere meanwhile. Event thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/MainData.h"
#include "game/view/window/BaseWindow.h"

namespace quintara::runtime {
class Clip;
class LocalStore;
class TextField;
}  // namespace quintara::runtime

namespace quintara::game {

class Avatar;
class ScrollViewVaro;
class Slider;

class SettingWindow : public BaseWindow {
 public:
  static constexpr std::string_view SPIN_UNTIL_STOP = MainData::SPIN_UNTIL_STOP;
  static constexpr std::string_view SPIN_X_ROUND = MainData::SPIN_X_ROUND;
  static constexpr std::string_view SPIN_X_LOSE = MainData::SPIN_X_LOSE;
  static constexpr std::string_view ON = "on";
  static constexpr std::string_view OFF = "off";
  static constexpr std::string_view CHOOSE = "choose";
  static constexpr std::string_view UNCHOOSE = "unchoose";

  SettingWindow();
  ~SettingWindow() override;
  std::string className() const override { return "SettingWindow"; }

  const std::string& autoSpinMode() const { return autoSpinMode_; }
  // Marks the mode's icon, and writes the mode to the hub and the store.
  void setAutoSpinMode(std::string_view mode);
  bool isSoundOn() const { return isSoundOn_; }
  // Gives the value to the sound manager, stores what it then holds and shows it on the switch.
  void setIsSoundOn(bool on);
  bool isMusicOn() const { return isMusicOn_; }
  void setIsMusicOn(bool on);

  // The sliders from the hub's values, the switches from the sound manager, the mode from the
  // hub, and the player's name and picture (what building the window does).
  void applyCurrentSettings();

  // ----- parts, for tests
  const std::shared_ptr<Slider>& roundSpinSlider() const { return roundSlider_; }
  const std::shared_ptr<Slider>& loseSpinSlider() const { return loseSlider_; }
  const std::shared_ptr<ScrollViewVaro>& list() const { return list_; }
  const std::shared_ptr<Avatar>& avatar() const { return avatar_; }

 protected:
  void onStageChanged() override;

 private:
  struct Parts;

  void wireRelease(const runtime::Node::Ptr& control, void (SettingWindow::*action)());
  void wireMode(const runtime::Node::Ptr& area, std::string_view mode);
  void wireSlider(const std::shared_ptr<Slider>& slider, std::string_view mode,
                  std::string_view storeKey, int MainData::*value);
  void showPlayer();
  void openEditor();
  void logOut();
  void back();
  void layOut();

  std::unique_ptr<Parts> parts_;
  std::shared_ptr<Slider> roundSlider_, loseSlider_;
  std::shared_ptr<ScrollViewVaro> list_;
  std::shared_ptr<Avatar> avatar_;
  runtime::LocalStore* store_ = nullptr;
  std::string autoSpinMode_;
  bool isSoundOn_ = true;
  bool isMusicOn_ = true;
  runtime::Subscription myInfo_;
};

}  // namespace quintara::game
