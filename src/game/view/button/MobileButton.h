#pragma once
// The behaviour of the art's button clips ("MobileButton"): frame 1 normal, the frame labelled
// "over" while pressed, the frame labelled "disable" while disabled. A press shows "over" and
// listens for a release anywhere on the stage, so a finger sliding off still ends the press (heard
// first of all, so a list that keeps a drag's release from its rows does not leave it pressed).
// The button only manages its look and its click (SoundManager::playClick, after the users'
// handlers of the release, and not in a bonus game, whose buttons sound on their own); users act
// on its "mouseUp". Wired in onBuilt().

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Clip.h"

namespace quintara::game {

class MobileButton : public runtime::Clip {
 public:
  static constexpr std::string_view BEHAVIOUR = "MobileButton";
  static constexpr std::string_view OVER = "over";
  static constexpr std::string_view DISABLE = "disable";

  std::string className() const override { return "MobileButton"; }
  std::optional<bool> enabledState() const override { return enable_; }

  bool enable() const { return enable_; }
  // Turns input on or off with the value and shows "disable" or frame 1.
  void setEnable(bool value);

 protected:
  void onBuilt() override;

 private:
  bool disabledLook() const;
  void showNormal();
  void onPress();
  void onStageRelease();
  bool insideBonusGame() const;

  bool enable_ = true;
  runtime::Subscription press_;
  runtime::Subscription click_;
  runtime::Subscription out_;
  runtime::Subscription added_;
  runtime::Subscription removed_;
  runtime::Subscription stageRelease_;
  runtime::Subscription stageReleaseFirst_;
};

}  // namespace quintara::game
