#pragma once
// The behaviour of the mob game's board symbol ("MobGameplayScreen"). From its first frame on
// the stage it counts down three seconds ("_countDownDisplay" frames 1, 2, 3), then runs a
// 30-second clock on the display's frames: the board holds 9 mobs (11 from 10 s, 13 from 20 s),
// refilled every frame from the pools into random free holes (a special mob with chance 0.15,
// both drawn from the runtime's seeded random source); at 8, 16 and 24 s the hammer ("Harmer")
// flies across in a wave and a touch on it smashes every mob on the board. A touch (touch-begin
// on an "ARM" processor, a mouse press otherwise) hits the first mob, in hole order, whose hit
// area holds the point. At 30 s the mobs go, the score popup shows and the root gets MobGameEvent
// "finishMobGame" with data["winChips"] = ordinary x floor(bet / 2) + special x bet; a press on
// the popup (heard from 3000 ms after it showed) lets the root send "closeMobGame".
//
// Built in onBuilt() (children, pools, hammer, popup, listeners); the root then sets bet and
// multiply. Lives in a MobGame; event thread only. A frame allocates nothing (the pools hold 9
// ordinary and 3 special mobs; more are made only when a pool runs dry).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Node.h"

namespace quintara::runtime {
class Clip;
class TextField;
}  // namespace quintara::runtime

namespace quintara::game {

class MobUI;
class ScorePopup;

class MobGameplayScreen : public runtime::Node {
 public:
  static constexpr std::string_view BEHAVIOUR = "MobGameplayScreen";
  static constexpr std::string_view HAMMER_SYMBOL = "Harmer";
  static constexpr std::string_view HAMMER_RUN = "run";
  static constexpr int HOLES = 13;
  static constexpr int ORDINARY_POOL = 9;
  static constexpr int SPECIAL_POOL = 3;
  static constexpr double SPECIAL_ABOVE = 0.85;
  static constexpr int COUNTDOWN_SECONDS = 3;
  static constexpr int GAME_SECONDS = 30;
  static constexpr int HAMMER_EVERY_SECONDS = 8;
  static constexpr double HAMMER_SPEED = 20;
  static constexpr double HAMMER_AMPLITUDE = 120;
  static constexpr double HAMMER_WAVELENGTH = 1080;

  MobGameplayScreen();
  ~MobGameplayScreen() override;
  std::string className() const override { return "MobGameplayScreen"; }

  std::int64_t bet() const { return bet_; }
  void setBet(std::int64_t bet) { bet_ = bet; }
  int multiply() const { return multiply_; }
  void setMultiply(int multiply) { multiply_ = multiply; }

  // Takes the mob off the board: its picture leaves "_mobContainer", it goes back to its pool
  // and its hole is free again.
  void removeMob(MobUI& mob);
  // One more smashed mob of the type (MOB, any other value a special one); shows the sum.
  void inCreaseMobCount(int type = 1);
  // Ends the clock: the board is emptied, the score popup shown, the finish event sent.
  void gameOver();
  // Shows the score popup with the smashed mobs and lets it continue to hideScorePopup.
  void finishMobGame();
  // Disposes the popup (no press is heard any more) and takes it away; the popup's continue
  // step does so and then has the root send its close event.
  void hideScorePopup();
  // Stops hearing frames and touches and disposes every mob, on the board and in the pools.
  void dispose();

  // ----- what the screen holds, for its readers
  const std::vector<std::shared_ptr<MobUI>>& board() const { return board_; }
  const std::vector<int>& freeHoles() const { return freeHoles_; }
  std::size_t ordinaryPoolSize() const { return ordinaryPool_.size(); }
  std::size_t specialPoolSize() const { return specialPool_.size(); }
  int smashedMobs() const { return smashedMobs_; }
  int smashedSpecialMobs() const { return smashedSpecialMobs_; }
  int frameCount() const { return frameCount_; }
  int elapsedSeconds() const { return elapsedSeconds_; }
  int boardSize() const { return boardSize_; }
  bool gameRunning() const { return gameRunning_; }
  bool countingDown() const { return countingDown_; }
  bool hammerMoving() const { return hammerMoving_; }
  // Whether touch-begin events (rather than mouse presses) are the touches.
  bool listensForTouch() const { return touchEvents_; }
  const std::shared_ptr<runtime::Clip>& hammer() const { return hammer_; }
  const std::shared_ptr<ScorePopup>& scorePopup() const { return scorePopup_; }
  const std::shared_ptr<runtime::Clip>& countDownDisplay() const { return countDownDisplay_; }
  const std::shared_ptr<runtime::TextField>& timeDisplay() const { return timeDisplay_; }
  const std::shared_ptr<runtime::TextField>& smashDisplay() const { return smashDisplay_; }
  const runtime::Node::Ptr& mobContainer() const { return mobContainer_; }
  // The marker of a hole (1 to 13).
  const runtime::Node::Ptr& holeMarker(int hole) const;

 protected:
  void onBuilt() override;

 private:
  void readChildren();
  void onFrame();
  void fillBoard();
  void restack();
  void placeMob(const std::shared_ptr<MobUI>& mob);
  std::shared_ptr<MobUI> takeMob(int type);
  std::shared_ptr<MobUI> newMob(int type);
  void onTouch(runtime::Event& event);
  void armHammer();
  void moveHammer();
  void onHammerTouch();
  void hammerLeave();
  void showNumber(runtime::TextField& field, int value);
  void clearBoard();

  std::int64_t bet_ = 0;
  int multiply_ = 1;
  std::vector<int> freeHoles_;
  std::vector<std::shared_ptr<MobUI>> board_;
  std::vector<std::shared_ptr<MobUI>> stepping_;  // the board as a frame's mob steps began
  std::vector<std::shared_ptr<MobUI>> ordinaryPool_;
  std::vector<std::shared_ptr<MobUI>> specialPool_;
  int frameCount_ = 0;
  int elapsedSeconds_ = 0;
  int smashedMobs_ = 0;
  int smashedSpecialMobs_ = 0;
  int boardSize_ = 0;
  bool gameRunning_ = true;
  bool countingDown_ = true;
  bool hammerMoving_ = false;
  bool touchEvents_ = false;
  double hammerWidth_ = 0;

  std::array<runtime::Node::Ptr, HOLES> holes_;
  runtime::Node::Ptr mobContainer_;
  std::shared_ptr<runtime::TextField> timeDisplay_;
  std::shared_ptr<runtime::TextField> smashDisplay_;
  std::shared_ptr<runtime::TextField> debugLabel_;
  std::shared_ptr<runtime::Clip> countDownDisplay_;
  std::shared_ptr<runtime::Clip> hammer_;
  std::shared_ptr<ScorePopup> scorePopup_;
  runtime::Subscription frame_;
  runtime::Subscription touch_;
  runtime::Subscription hammerTouch_;
};

}  // namespace quintara::game
