#pragma once
// The gift pick game's root ("pg"), laid over the machine area by its creator (the machine
// screen). Everything it needs is given at construction: the theme (the machine tier's slot
// id), the bet per line, the server's pre-picked gift list (shared with the caller: the game's
// pick logic removes the entries it hands out) and the award's multiplier. It shows the start
// screen; a press there brings the board (GiftGameplayScreen). When the result is shown the
// root dispatches GiftGameEvent "finishGiftGame" with data["winChips"], the total shown; when
// the player presses the total-won popup it dispatches "closeGiftGame". Neither bubbles. The
// creator then takes the root off the display, calls dispose() and drops it (it may do so from
// inside its close listener). See BonusGameRoot for the creator's contract.
//
// Made with create() (or std::make_shared) while a runtime exists, with the gift art and the
// bonus game behaviours registered; event thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/mini/BonusGameRoot.h"

namespace quintara::game {

class GiftGameplayScreen;
class GiftStartScreen;

class GiftGame : public BonusGameRoot {
 public:
  static constexpr std::string_view CLOSE_GIFT_GAME = "closeGiftGame";
  static constexpr std::string_view START_SCREEN_SYMBOL = "CommonerGifStartScreen";
  static constexpr std::string_view GAMEPLAY_SCREEN_SYMBOL = "CommonerGiftGameplayScreen";

  static std::shared_ptr<GiftGame> create(int theme, std::int64_t bet,
                                          std::shared_ptr<std::vector<int>> pickedGifts,
                                          int multiplier = 1);
  // Stores the values, sets the gift factory's theme, draws the mask and shows the start screen.
  GiftGame(int theme, std::int64_t bet, std::shared_ptr<std::vector<int>> pickedGifts,
           int multiplier = 1);
  ~GiftGame() override;
  std::string className() const override { return "GiftGame"; }

  // What a gift type is worth before the multiplier: bet x type, 0 for the key and the luck gift.
  static std::int64_t calculateMoney(int type, std::int64_t bet);

  // Replaces a gameplay screen (disposed) with a new start screen showing the multiplier.
  void showStartScreen();
  // Replaces the start screen (disposed) with the board, set up with the bet, the list and the
  // multiplier.
  void showGameplayScreen() override;
  // Dispatches "closeGiftGame".
  void dispatchGameOver() override;
  // Disposes and forgets the screens; the root stays where it is on the display.
  void dispose() override;

  int theme() const { return theme_; }
  std::int64_t bet() const { return bet_; }
  int multiplier() const { return multiplier_; }
  const std::shared_ptr<std::vector<int>>& pickedGifts() const { return pickedGifts_; }
  const std::shared_ptr<GiftStartScreen>& startScreen() const { return startScreen_; }
  const std::shared_ptr<GiftGameplayScreen>& gameplayScreen() const { return gameplayScreen_; }

 private:
  int theme_;
  std::int64_t bet_;
  std::shared_ptr<std::vector<int>> pickedGifts_;
  int multiplier_;
  std::shared_ptr<GiftStartScreen> startScreen_;
  std::shared_ptr<GiftGameplayScreen> gameplayScreen_;
};

}  // namespace quintara::game
