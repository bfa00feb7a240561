#pragma once
// The behaviour of the gift game's board symbol ("GiftGameplayScreen"): 30 tiles in 6 columns
// and 5 rows over the gift area whose top-left corner is (221, 15); a press anywhere on the
// screen is mapped to the tile under it (a gap counts for the tile before it) and opens it with
// the next pre-picked gift from GiftLogic, whatever the tile. Opened gifts play their pictures;
// chips show their amount (before, then after the multiplier), a key raises the multiplier, a
// luck gift opens the luck popup. When no pick is left (or nothing is left to pick) and no luck
// popup is open, a 2500 ms delay leads to the total-won popup and the finish event
// (GiftGameEvent "finishGiftGame" with "winChips") on the root; a press on the popup lets the
// root send "closeGiftGame".
//
// Built in onBuilt() (board, popup, containers, listeners); setup() then starts the game. Lives
// in a GiftGame; event thread only. The frame step walks the opened gifts and the amounts and
// allocates nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Node.h"
#include "runtime/Timer.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class GiftLogic;
class GiftTile;
class GiftUI;
class LuckPopup;
class MoneyEffect;
class TotalWonPopup;
struct PickResult;

class GiftGameplayScreen : public runtime::Node {
 public:
  static constexpr std::string_view BEHAVIOUR = "GiftGameplayScreen";
  static constexpr int COLUMNS = 6;
  static constexpr int ROWS = 5;
  static constexpr int TILES = COLUMNS * ROWS;
  static constexpr double GAP_X = 4;
  static constexpr double GAP_Y = 6;
  static constexpr double FIRST_TILE_X = 276;
  static constexpr double FIRST_TILE_Y = 57;
  static constexpr double TOUCH_ORIGIN_X = 221;
  static constexpr double TOUCH_ORIGIN_Y = 15;
  static constexpr double LUCK_POPUP_X = 566;
  static constexpr double LUCK_POPUP_Y = 240;
  static constexpr double TOTAL_WON_POPUP_X = 480;
  static constexpr double TOTAL_WON_POPUP_Y = 236;
  static constexpr double GAME_OVER_DELAY_MS = 2500;

  GiftGameplayScreen();
  ~GiftGameplayScreen() override;
  std::string className() const override { return "GiftGameplayScreen"; }

  // Resets the pick logic and sets it up with the three values; shows the multiplier and the
  // picks left.
  void setup(std::int64_t bet, std::shared_ptr<std::vector<int>> pickedGifts, int multiplier = 1);

  // Reveals a board pick on the selected tile; none leaves the tile opened and empty.
  void handlePickGift(const std::optional<PickResult>& result);
  void showMoneyEffect(const std::shared_ptr<GiftUI>& gift);
  void showLuckPopup(const std::shared_ptr<GiftUI>& luckGift);
  void hideLuckPopup();
  void checkFinishGame();
  void showTotalWonPopup(std::int64_t amount);
  void hideTotalWonPopup();
  void enableTouchGift(bool enabled) { touchEnabled_ = enabled; }
  // Stops hearing presses and frames, stops the delays and disposes every gift object.
  void dispose();

  // ----- what the screen shows, for its readers
  bool touchEnabled() const { return touchEnabled_; }
  bool gameOver() const { return gameOver_; }
  bool gameOverDelayRunning() const { return gameOverDelay_ && gameOverDelay_->running(); }
  const std::vector<std::shared_ptr<GiftTile>>& tiles() const { return tiles_; }
  const std::vector<std::shared_ptr<GiftUI>>& gifts() const { return gifts_; }
  const std::vector<std::shared_ptr<MoneyEffect>>& moneyEffects() const { return effects_; }
  const std::shared_ptr<LuckPopup>& luckPopup() const { return luckPopup_; }
  bool luckPopupShown() const;
  const std::shared_ptr<TotalWonPopup>& totalWonPopup() const { return totalWonPopup_; }
  const std::shared_ptr<runtime::TextField>& multiplierDisplay() const {
    return multiplierDisplay_;
  }
  const std::shared_ptr<runtime::TextField>& picksDisplay() const { return picksDisplay_; }
  const runtime::Node::Ptr& giftContainer() const { return giftContainer_; }
  const runtime::Node::Ptr& effectContainer() const { return effectContainer_; }
  // The tile a press at this point of the screen opens (0 to 29), or -1 when the press falls
  // outside the board.
  int tileAt(runtime::Point local) const;

 protected:
  void onBuilt() override;

 private:
  void buildBoard();
  void onPress(runtime::Event& event);
  void onFrame();
  void onGameOverDelay();
  void showStatus(int multiply, int picks);
  // No pick left, or nothing left to hand out, or no closed tile left.
  bool nothingLeftToPick() const;

  GiftLogic& logic_;
  std::vector<std::shared_ptr<GiftTile>> tiles_;
  std::vector<std::shared_ptr<GiftUI>> gifts_;
  std::vector<std::shared_ptr<MoneyEffect>> effects_;
  runtime::Node::Ptr giftContainer_;
  runtime::Node::Ptr effectContainer_;
  std::shared_ptr<GiftTile> selectedTile_;
  std::shared_ptr<runtime::TextField> multiplierDisplay_;
  std::shared_ptr<runtime::TextField> picksDisplay_;
  std::shared_ptr<LuckPopup> luckPopup_;
  std::shared_ptr<TotalWonPopup> totalWonPopup_;
  double tileWidth_ = 0;
  double tileHeight_ = 0;
  bool touchEnabled_ = false;
  bool gameOver_ = false;
  std::unique_ptr<runtime::Timer> gameOverDelay_;
  runtime::Subscription press_;
  runtime::Subscription frame_;
  runtime::Subscription gameOverDelayEnd_;
};

}  // namespace quintara::game
