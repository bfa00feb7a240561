#pragma once
// The behaviour of the mob game's score popup symbol ("ScorePopup"): display() writes the
// smashed mobs, each kind's share of the bet and total (with the multiplier, the half bet
// exact) and the reward into its nine fields. From 3000 ms after it joins the stage it shows
// "_touchToContinue" and the first press on it calls onTouchToContinue once (then forgets it).
// Made once per gameplay screen by MobFactory; event thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Node.h"

namespace quintara::runtime {
class TextField;
class Timer;
}  // namespace quintara::runtime

namespace quintara::game {

class ScorePopup : public runtime::Node {
 public:
  static constexpr std::string_view BEHAVIOUR = "ScorePopup";
  static constexpr double TOUCH_DELAY_MS = 3000;

  ScorePopup();
  ~ScorePopup() override;
  std::string className() const override { return "ScorePopup"; }

  std::int64_t bet() const { return bet_; }
  void setBet(std::int64_t bet) { bet_ = bet; }
  int multiply() const { return multiply_; }
  void setMultiply(int multiply) { multiply_ = multiply; }
  int numMobs() const { return numMobs_; }
  void setNumMobs(int count) { numMobs_ = count; }
  int numSpecialMob() const { return numSpecialMob_; }
  void setNumSpecialMob(int count) { numSpecialMob_ = count; }

  std::function<void()> onTouchToContinue;

  // Fills the texts from the four values.
  void display();
  // Stops hearing presses, its joining the stage and the delay.
  void dispose();

  // What the popup shows: the reward with the multiplier and the exact half bet.
  double reward() const;
  // Whether presses are heard (the delay has ended).
  bool acceptsTouch() const { return press_.active(); }
  // A field by its name ("_rewardDisplay", ...).
  const std::shared_ptr<runtime::TextField>& field(std::string_view name) const;

 protected:
  void onBuilt() override;

 private:
  void onJoined();
  void onDelayEnd();
  void onPress();

  std::int64_t bet_ = 0;
  int multiply_ = 1;
  int numMobs_ = 0;
  int numSpecialMob_ = 0;
  std::shared_ptr<runtime::TextField> messageDisplay_;
  std::shared_ptr<runtime::TextField> numMobDisplay_;
  std::shared_ptr<runtime::TextField> numSpecialMobDisplay_;
  std::shared_ptr<runtime::TextField> betPerMobDisplay_;
  std::shared_ptr<runtime::TextField> betPerSpecialMobDisplay_;
  std::shared_ptr<runtime::TextField> totalMobChipDisplay_;
  std::shared_ptr<runtime::TextField> totalSpecialMobChipDisplay_;
  std::shared_ptr<runtime::TextField> rewardDisplay_;
  std::shared_ptr<runtime::TextField> touchToContinue_;
  std::unique_ptr<runtime::Timer> delay_;
  runtime::Subscription joined_;
  runtime::Subscription delayEnd_;
  runtime::Subscription press_;
};

}  // namespace quintara::game
