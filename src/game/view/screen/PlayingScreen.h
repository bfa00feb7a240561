#pragma once
// The screen of one slot machine and the controller of its spin cycle: it builds the header bar,
// the machine container and the bottom bar, starts spins, hands the server's result to the
// container and, once a spin has finished, counts the balance and the last win up, shows the win
// and decides what follows: the awarded bonus games one after another (the first 3000 ms after
// the spin), a free-spin award, the next free spin or auto-spin after 2000 ms, or idle. It never
// computes a win: every outcome and balance comes from the server through the hub. The
// background track rests while the mob game plays its own theme.
//
// The shell makes a new one for each tier choice (the constructor sends "startGame") and drops it
// when it is removed. While on the stage it listens to the hub; leaving the stage drops those
// subscriptions, stops both timers and disposes an open bonus game, so nothing is sent
// afterwards. It takes a spin answer only while one of its own spins awaits it: the answer to a
// spin of a machine left while its reels turned plays nothing on the next one. Made with
// std::make_shared while a runtime::Runtime exists with the art and the behaviours registered;
// event thread only. A spin cycle allocates only for what it makes anew: the answer's records, the
// award windows, a bonus game.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/SpinResult.h"
#include "game/view/screen/BaseScreen.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Timer.h"

namespace quintara::game {

class BottomBar;
class GiftGame;
class HeaderBar;
class MachineContainer;
class MobGame;

class PlayingScreen : public BaseScreen {
 public:
  static constexpr std::string_view BACK_TO_LOBBY_ROOM_SCREEN = "backToLobbyRoomScreen";
  static constexpr double MINI_GAME_DELAY_MS = 3000;
  static constexpr double CONTINUE_DELAY_MS = 2000;
  // The symbols a refused spin's losing stand-in draws from (symbol 0 is never drawn).
  static constexpr int SUBSTITUTE_SYMBOL_MIN = 1;
  static constexpr int SUBSTITUTE_SYMBOL_MAX = 6;
  static constexpr std::string_view MOB_GAME_ID = "qa";
  static constexpr std::string_view GIFT_GAME_ID = "pg";

  // Builds the four layers and announces the machine to the server ("startGame").
  PlayingScreen();
  ~PlayingScreen() override;
  std::string className() const override { return "PlayingScreen"; }

  // ----- parts and state, for the shell's automation and tests
  // Null until the screen was first on the stage.
  const std::shared_ptr<HeaderBar>& headerBar() const { return headerBar_; }
  const std::shared_ptr<BottomBar>& bottomBar() const { return bottomBar_; }
  // The container of the present stay on the stage (a new one for each addition).
  const std::shared_ptr<MachineContainer>& machineContainer() const { return machineContainer_; }
  // The bonus game on screen, or null.
  const std::shared_ptr<MobGame>& mobGame() const { return mobGame_; }
  const std::shared_ptr<GiftGame>& giftGame() const { return giftGame_; }
  // The awards of the last finished spin still to be played, and the one being played.
  const std::deque<BonusGameAward>& bonusGames() const { return bonusGames_; }
  const BonusGameAward& bonusGameObject() const { return bonusGameObject_; }
  bool miniGameTimerRunning() const { return timerToShowMiniGame_.running(); }
  bool continueTimerRunning() const { return timerToContinueAutoSpin_.running(); }
  // The auto-spin mode copied from the hub at the last press of the auto-spin button.
  const std::string& autoSpinMode() const { return autoSpinMode_; }
  const runtime::Node::Ptr& miniGameLayer() const { return miniGameLayer_; }

 protected:
  void onStageChanged() override;

 private:
  void build();
  void leaveStage();
  void subscribeHub();

  // The three steps of every spin: reels, request, sound.
  void startSpin();
  void onAutoSpinButton();
  void onSpinResult();
  void onSpinFail();
  void onSpinFinish();
  // The decision after a spin (and after the last bonus game of a spin).
  void checkAutoSpin();
  // Ends auto-spin at a counter's zero or a short balance.
  void endAutoSpin();
  void startContinueTimer();
  void onContinueTimer();
  void openFreeSpinAward(int freeSpins);
  void openFreeSpinSummary();
  void onFreeSpinSummaryClosed();

  void showMiniGame();
  void onStartBonusGameAnswer();
  void onStartBonusGameRefused();
  // Lays a bonus game over the machine area, listens to it and hides the machine.
  void placeBonusGame(const runtime::Node::Ptr& game);
  void onBonusGameClosed();
  void disposeBonusGame();

  void onBack();
  void onPayTable();
  void setBackground(std::string_view type) const;
  int chosenLines() const;
  double chips();

  runtime::Node::Ptr headerBarLayer_, bottomBarLayer_, machineContainerLayer_, miniGameLayer_;
  std::shared_ptr<HeaderBar> headerBar_;
  std::shared_ptr<BottomBar> bottomBar_;
  std::shared_ptr<MachineContainer> machineContainer_;
  std::shared_ptr<MobGame> mobGame_;
  std::shared_ptr<GiftGame> giftGame_;
  std::deque<BonusGameAward> bonusGames_;
  BonusGameAward bonusGameObject_;
  // A "pg" award asked the server to start; its answer opens the gift game.
  bool waitingForGiftGame_ = false;
  // A spin of this screen was sent and its answer (or refusal) has not come yet.
  bool spinAwaited_ = false;
  std::string autoSpinMode_;
  runtime::Timer timerToShowMiniGame_;
  runtime::Timer timerToContinueAutoSpin_;

  runtime::Subscription miniGameTick_, continueTick_;
  runtime::Subscription back_, payTable_;
  std::vector<runtime::Subscription> bottomBarEvents_;
  runtime::Subscription spinFinish_;
  std::vector<runtime::Subscription> hub_;
  runtime::Subscription bonusFinish_, bonusClose_;
  runtime::Subscription freeSpinAward_, freeSpinSummary_;
};

}  // namespace quintara::game
