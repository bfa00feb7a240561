#pragma once
// The mob smash game's root ("qa"), laid over the machine area by its creator (the machine
// screen). Everything it needs is given at construction: the theme (always THEME_COMMONER from
// the machine screen; every value gets the Commoner art), the bet per line and the award's
// multiplier. It registers the mob sounds (once per run), starts the mob theme and shows the
// start screen; the start button brings the board (MobGameplayScreen). When the game's clock
// ends the root dispatches MobGameEvent "finishMobGame" with data["winChips"], the base amount
// without the multiplier; when the player presses the score popup it dispatches "closeMobGame".
// Neither bubbles. The creator then takes the root off the display, calls dispose() and drops
// it (it may do so from inside its close listener). See BonusGameRoot for the creator's
// contract.
//
// Made with create() (or std::make_shared) while a runtime exists, with the mob art and the
// bonus game behaviours registered; event thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/mini/BonusGameRoot.h"

namespace quintara::game {

class MobGameplayScreen;
class MobStartScreen;

class MobGame : public BonusGameRoot {
 public:
  static constexpr std::string_view CLOSE_MOB_GAME = "closeMobGame";
  static constexpr std::string_view START_SCREEN_SYMBOL = "CommonerMobStartScreen";
  static constexpr std::string_view GAMEPLAY_SCREEN_SYMBOL = "CommonerMobGameplayScreen";

  static std::shared_ptr<MobGame> create(int theme, std::int64_t bet, int multiplier = 1);
  // Stores the values, sets the mob factory's theme, registers the sounds, starts the theme
  // music, draws the mask and shows the start screen with the multiplier.
  MobGame(int theme, std::int64_t bet, int multiplier = 1);
  ~MobGame() override;
  std::string className() const override { return "MobGame"; }

  // Replaces the start screen (disposed) with the board, given the bet and the multiplier; the
  // board counts down from its first frame.
  void showGameplayScreen() override;
  // Dispatches "closeMobGame".
  void dispatchGameOver() override;
  // Disposes the screens; the root stays where it is on the display.
  void dispose() override;

  int theme() const { return theme_; }
  std::int64_t bet() const { return bet_; }
  int multiplier() const { return multiplier_; }
  const std::shared_ptr<MobStartScreen>& startScreen() const { return startScreen_; }
  const std::shared_ptr<MobGameplayScreen>& gameplayScreen() const { return gameplayScreen_; }

 private:
  int theme_;
  std::int64_t bet_;
  int multiplier_;
  std::shared_ptr<MobStartScreen> startScreen_;
  std::shared_ptr<MobGameplayScreen> gameplayScreen_;
};

}  // namespace quintara::game
