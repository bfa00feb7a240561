/*
 * Plays the game without a person: signs in as a guest, opens a machine, presses spin the
 * requested number of times, prints each outcome and saves a final picture. Waits come in two
 * kinds. waitForServer() spends wall time while the game's virtual clock stands still; playUntil()
 * advances the virtual clock and, through act(), presses whatever windows and bonus games need.
 * Event subscriptions count the server's answers, and the steps compare those counts. A step that
 * cannot go on throws Failure, whose message run() returns.
 */
#include "app/Autoplay.h"

#include <cmath>
#include <sstream>
#include <thread>

#include "game/Main.h"
#include "game/control/MainCommand.h"
#include "game/mini/gift/GiftGame.h"
#include "game/mini/gift/GiftGameplayScreen.h"
#include "game/mini/gift/GiftStartScreen.h"
#include "game/mini/gift/GiftTile.h"
#include "game/mini/gift/LuckPopup.h"
#include "game/mini/gift/TotalWonPopup.h"
#include "game/mini/mob/MobGame.h"
#include "game/mini/mob/MobGameplayScreen.h"
#include "game/mini/mob/MobStartScreen.h"
#include "game/mini/mob/MobUI.h"
#include "game/mini/mob/ScorePopup.h"
#include "game/model/MainData.h"
#include "game/view/BottomBar.h"
#include "game/view/button/MobileButton.h"
#include "game/view/effectLayer/EffectLayer.h"
#include "game/view/screen/LoadingScreen.h"
#include "game/view/screen/LobbyScreen.h"
#include "game/view/screen/PlayingScreen.h"
#include "game/view/window/AlertWindow.h"
#include "game/view/window/FreeSpinFinishWindow.h"
#include "game/view/window/FreeSpinWindow.h"
#include "game/view/window/GetFreeSpinWindow.h"
#include "game/view/window/LoadingWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "net/GameClient.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace quintara::app {

namespace {

using game::MainData;
using runtime::Node;
using WallClock = std::chrono::steady_clock;

// The limits in _MS are virtual time for playUntil(); SCREEN_WALL caps the same waits in real
// time, should the virtual clock advance too slowly.
constexpr long long SIGN_IN_SCREEN_MS = 30000;
constexpr long long LOBBY_MS = 10000;
constexpr std::chrono::seconds SCREEN_WALL{20};
// A count-up ends within a second.
constexpr long long COUNT_UP_MS = 2000;
// The longest a wait for an answer blocks before the alerts and the deadline are looked at again.
constexpr int AWAIT_SLICE_MS = 50;

// The first node of that name below `root` that is visible on the stage, depth first.
Node* findVisible(Node& root, std::string_view name) {
  // A hidden node of the right name does not end the search: its children and later siblings are
  // still looked at.
  if (root.name() == name && root.visibleOnStage()) {
    return &root;
  }
  for (const Node::Ptr& child : root.children()) {
    if (Node* found = findVisible(*child, name)) {
      return found;
    }
  }
  return nullptr;
}

// Looks at direct children only, so a window nested deeper is not found; null when there is none.
template <class W>
std::shared_ptr<W> firstWindow(const Node& parent) {
  for (const Node::Ptr& child : parent.children()) {
    if (auto window = std::dynamic_pointer_cast<W>(child)) {
      return window;
    }
  }
  return nullptr;
}

bool hasWindow(const Node& parent) {
  return firstWindow<game::BaseWindow>(parent) != nullptr;
}

// Rounds for printing only, halves away from zero: 12.5 prints as 13. Sums are kept in double.
long long whole(double chips) {
  return std::llround(chips);
}

}  // namespace

Autoplay::Autoplay(runtime::Runtime& runtime, std::shared_ptr<game::Main> main, int spins,
                   std::ostream& out)
    : runtime_(runtime), main_(std::move(main)), spins_(spins), out_(out) {
  MainData& hub = MainData::getInstance();
  subscriptions_.push_back(hub.subscribe(MainData::UPDATE_SPIN_RESULT, [this](runtime::Event&) {
    ++results_;
    // Only the first result after a press is kept as that press's own. Later ones, from free spins
    // for instance, still raise results_ but leave pressedResult_ alone.
    if (waitingForPressedResult_) {
      waitingForPressedResult_ = false;
      pressedResult_ = MainData::getInstance().spinResult();
    }
  }));
  subscriptions_.push_back(
      hub.subscribe(MainData::GET_SLOTS_INFO_SUCCESS, [this](runtime::Event&) { ++slotsInfos_; }));
  subscriptions_.push_back(hub.subscribe(MainData::FINISH_BONUS_GAME_SUCCESS,
                                         [this](runtime::Event&) { ++confirmedBonusGames_; }));
}

Autoplay::~Autoplay() = default;

// Returns nothing on success, else the reason. Only Failure is turned into a message; other
// exceptions pass through to the caller.
std::optional<std::string> Autoplay::run(const std::filesystem::path& screenshot) {
  // Nothing outside sees the frames a push lands on here: the socket at rest is looked at now and
  // then rather than at every one of a spin's some 300 frames.
  runtime_.loop().setVirtualLookInterval(runtime::Loop::VIRTUAL_LOOK_INTERVAL);
  try {
    signIn();
    enterMachine();
    const double before = chips();
    double won = 0;
    for (int k = 1; k <= spins_; ++k) {
      playSpin(k);
      // playSpin() returns only after a result was stored, so pressedResult_ is set here. The sum
      // takes in the pressed spins' own results and no later ones.
      won += pressedResult_->winChips;
    }
    out_ << "autoplay: " << spins_ << " spins, won " << whole(won) << ", balance " << whole(before)
         << " -> " << whole(chips()) << std::endl;
    // The picture shows the balance and the last win counted up.
    playUntil([] { return game::EffectLayer::getInstance()->runningCount() == 0; }, COUNT_UP_MS,
              SCREEN_WALL, "the count-ups did not end");
    std::string error;
    if (!runtime_.screenshot(screenshot, &error)) {
      return "cannot write " + screenshot.string() + ": " + error;
    }
    return std::nullopt;
  } catch (const Failure& failure) {
    return failure.message;
  }
}

// ----- the steps

void Autoplay::signIn() {
  const std::shared_ptr<game::LoadingScreen>& loading = main_->loadingScreen();
  Node* guest = nullptr;
  playUntil(
      [&] {
        // Looked up afresh on every check; playUntil() returns only once this is non-null and
        // throws otherwise, so the press below has a node.
        guest = loading && loading->loginLayoutReady()
                    ? findVisible(runtime_.stage(), "loginGuestButton")
                    : nullptr;
        return guest != nullptr;
      },
      SIGN_IN_SCREEN_MS, SCREEN_WALL, "the sign-in buttons did not show");
  press(*guest);
  MainData& hub = MainData::getInstance();
  waitForServer([&] { return hub.joinLobbySuccess(); }, "the server did not take the sign-in");
  playUntil(
      [&] {
        // Presses are points on the stage, so a loading window still in place could take the one
        // meant for the machine.
        return firstWindow<game::LoadingWindow>(*game::WindowLayer::getInstance()) == nullptr &&
               findVisible(runtime_.stage(), "commonerSlot") != nullptr;
      },
      LOBBY_MS, SCREEN_WALL, "the lobby did not show");
}

void Autoplay::enterMachine() {
  // Relies on signIn() having just ended with this node visible; no time passes in between, so the
  // lookup finds it.
  press(*findVisible(runtime_.stage(), "commonerSlot"));
  // Checked without advancing the loop: the press itself has to put the machine's screen in place.
  if (!screen()) {
    throw Failure{"the Commoner machine did not open"};
  }
  waitForServer([&] { return slotsInfos_ > 0; }, "the server did not describe the machine");
  // Free spins left from an earlier visit play out first.
  playUntil([&] { return machineIdle(); }, SPIN_VIRTUAL_MS, SPIN_WALL,
            "the machine did not become ready");
}

void Autoplay::playSpin(int index) {
  const std::string name = "spin " + std::to_string(index);
  const std::shared_ptr<game::PlayingScreen> machine = screen();
  Node* button = findVisible(*machine->bottomBar(), "spin");
  if (!button) {
    throw Failure{name + ": no spin button"};
  }
  // All three are set before the press, so an answer cannot slip in uncounted. With results_ at 5,
  // the wait below ends at 6, and the first result to arrive fills pressedResult_.
  pressedResult_.reset();
  waitingForPressedResult_ = true;
  const int results = results_;
  press(*button);
  waitForServer([&] { return results_ > results; }, name + ": the server did not answer");
  playUntil([&] { return machineIdle(); }, SPIN_VIRTUAL_MS, SPIN_WALL, name + " did not finish");
  out_ << "spin " << index << "/" << spins_ << " slots=" << describe(*pressedResult_)
       << " win=" << whole(pressedResult_->winChips) << " balance=" << whole(chips()) << std::endl;
}

// ----- waiting

void Autoplay::waitForServer(const std::function<bool()>& done, const std::string& what) {
  // The loop is advanced by 0 ms only, so a slow server uses up wall time and no animation or game
  // timer moves on meanwhile.
  const auto deadline = WallClock::now() + NETWORK_WAIT;
  runtime::Loop& loop = runtime_.loop();
  while (true) {
    // Alerts come first: one that is showing fails the step even if the awaited answer has also
    // arrived.
    failOnAlert();
    if (done()) {
      return;
    }
    if (WallClock::now() > deadline) {
      throw Failure{what};
    }
    std::size_t delivered = 0;
    const auto& client = game::MainCommand::getInstance().clientToServerCommand.client();
    if (client) {
      delivered = client->poll();
    }
    // What the answers started for now (posted extension reports, zero-delay tasks).
    loop.advance(0);
    // After a delivery the loop goes straight back to check done(); it blocks only when nothing
    // came.
    if (delivered == 0) {
      if (client && client->awaitingReply()) {
        // Woken by the answer itself rather than a sleep's granularity (a spin's answer takes
        // some 0.1 ms on loopback, a sleep as long again).
        client->waitForReply(AWAIT_SLICE_MS);
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
  }
}

void Autoplay::playUntil(const std::function<bool()>& done, long long maxVirtualMs,
                         std::chrono::seconds maxWall, const std::string& what) {
  // The deadline is real time, beside the virtual limit given to advanceUntil(); whichever runs
  // out first fails the step.
  const auto deadline = WallClock::now() + maxWall;
  // One advance for the whole play, not one per frame: each advance's first frame looks at the
  // socket.
  const bool finished = runtime_.loop().advanceUntil(
      [&] {
        failOnAlert();
        if (done()) {
          return true;
        }
        if (WallClock::now() > deadline) {
          throw Failure{what};
        }
        // Comes after done(), so nothing is pressed once the awaited state is reached.
        act();
        return false;
      },
      runtime::millis(maxVirtualMs));
  if (!finished) {
    // An alert that appeared at the very end explains more than the general message, so it is
    // preferred.
    failOnAlert();
    throw Failure{what};
  }
}

void Autoplay::failOnAlert() const {
  if (const auto alert = firstWindow<game::AlertWindow>(*game::WindowLayer::getInstance())) {
    throw Failure{alert->notice().text()};
  }
}

// ----- a person's presses

bool Autoplay::pressAllowed() const {
  // Measured on the virtual clock from the latest press of any kind, so checks that follow each
  // other closely do not each produce a press.
  return runtime_.loop().nowMs() - lastPressMs_ >= PRESS_GAP_MS;
}

// Presses the middle of the node's bounds: x 100 with width 40 gives 120.
void Autoplay::press(const Node& node) {
  const runtime::Rect box = node.bounds();
  pressAt({box.x + box.width / 2, box.y + box.height / 2});
}

void Autoplay::pressAt(runtime::Point at) {
  lastPressMs_ = runtime_.loop().nowMs();
  runtime_.stage().pointerDown(at);
  runtime_.stage().pointerUp(at);
}

// Makes at most one press per call. The handlers go in order of precedence, and one returning true
// stops the rest, even when it is only waiting and pressed nothing.
void Autoplay::act() {
  if (!pressAllowed()) {
    return;
  }
  if (!actOnWindows()) {
    if (!actOnMobGame()) {
      actOnGiftGame();
    }
  }
}

bool Autoplay::actOnWindows() {
  const Node& layer = *game::WindowLayer::getInstance();
  // A window still opening is passed over and looked at again on a later call.
  for (const std::shared_ptr<game::BaseWindow>& window :
       {std::static_pointer_cast<game::BaseWindow>(firstWindow<game::GetFreeSpinWindow>(layer)),
        std::static_pointer_cast<game::BaseWindow>(firstWindow<game::FreeSpinWindow>(layer))}) {
    if (window && window->openComplete()) {
      press(*window);
      return true;
    }
  }
  // The free spin summary is a child of the machine's screen, not of the window layer, so it needs
  // a search of its own.
  if (const auto machine = screen()) {
    if (const auto summary = firstWindow<game::FreeSpinFinishWindow>(*machine);
        summary && summary->openComplete()) {
      press(*summary);
      return true;
    }
  }
  return false;
}

// True whenever a mob game exists, pressed or not, which keeps actOnGiftGame() out of the way.
bool Autoplay::actOnMobGame() {
  const auto machine = screen();
  const std::shared_ptr<game::MobGame> game = machine ? machine->mobGame() : nullptr;
  if (!game) {
    return false;
  }
  // Counts each game once, when its address differs from the last one seen. Both kinds of bonus
  // game share this count, which is compared with the server's confirmations: during the second
  // game, one confirmation is not yet enough to close the result.
  if (game.get() != lastBonusGame_) {
    lastBonusGame_ = game.get();
    ++bonusGamesSeen_;
  }
  if (const auto& start = game->startScreen(); start && start->startButton()) {
    press(*start->startButton());
    return true;
  }
  const std::shared_ptr<game::MobGameplayScreen>& board = game->gameplayScreen();
  if (!board) {
    return true;
  }
  if (const auto& popup = board->scorePopup(); popup && popup->visibleOnStage()) {
    // The result is tapped away once the server has taken it.
    if (popup->acceptsTouch() && confirmedBonusGames_ >= bonusGamesSeen_) {
      press(*popup);
    }
    return true;
  }
  if (!board->gameRunning() || board->countingDown()) {
    return true;
  }
  // A visible moving hammer takes the press ahead of the mobs.
  if (board->hammerMoving() && board->hammer() && board->hammer()->visibleOnStage()) {
    press(*board->hammer());
    return true;
  }
  // Hits the first mob in board order that can be hit and has not been; the others wait for later
  // calls. Places on the board may be empty.
  for (const std::shared_ptr<game::MobUI>& mob : board->board()) {
    if (mob && mob->canHit() && !mob->isHit()) {
      const runtime::Rect& area = mob->hitRect();
      pressAt({area.x + area.width / 2, area.y + area.height / 2});
      return true;
    }
  }
  return true;
}

bool Autoplay::actOnGiftGame() {
  const auto machine = screen();
  const std::shared_ptr<game::GiftGame> game = machine ? machine->giftGame() : nullptr;
  if (!game) {
    return false;
  }
  if (game.get() != lastBonusGame_) {
    lastBonusGame_ = game.get();
    ++bonusGamesSeen_;
  }
  // Goes by visibility, as the start screen may still exist after it has gone from the stage.
  if (const auto& start = game->startScreen(); start && start->visibleOnStage()) {
    press(*start);
    return true;
  }
  const std::shared_ptr<game::GiftGameplayScreen>& board = game->gameplayScreen();
  if (!board) {
    return true;
  }
  if (const auto& popup = board->totalWonPopup(); popup && popup->visibleOnStage()) {
    // Until the server has confirmed this game, the popup is left up and no press is made.
    if (confirmedBonusGames_ >= bonusGamesSeen_) {
      press(*popup);
    }
    return true;
  }
  if (board->luckPopupShown()) {
    const auto& luck = board->luckPopup();
    // 0 means nothing is chosen yet, so the first special is pressed once; after that the calls
    // just wait for the popup to go.
    if (luck->chosenSpecial() == 0) {
      press(*luck->special(1));
    }
    return true;
  }
  if (!board->touchEnabled() || board->gameOver()) {
    return true;
  }
  // Opens tiles in board order, one per call, until the game is over or touch is switched off.
  for (const std::shared_ptr<game::GiftTile>& tile : board->tiles()) {
    if (!tile->seletected()) {
      press(*tile);
      return true;
    }
  }
  return true;
}

// ----- reading the game

std::shared_ptr<game::PlayingScreen> Autoplay::screen() const {
  // Null when no screen is open or the open one is not a PlayingScreen, so callers have to check.
  return std::dynamic_pointer_cast<game::PlayingScreen>(main_->playingScreen());
}

// An enabled spin button is not enough: a bonus game, a running timer or a window on either parent
// means the last spin is still playing out, and a new press would come too early.
bool Autoplay::machineIdle() const {
  const auto machine = screen();
  if (!machine || !machine->onStage() || !machine->bottomBar()) {
    return false;
  }
  const auto spin = std::dynamic_pointer_cast<game::MobileButton>(
      machine->bottomBar()->contentNode()->findPath("spin"));
  return spin && spin->enable() && spin->visibleOnStage() && !machine->mobGame() &&
         !machine->giftGame() && !machine->miniGameTimerRunning() &&
         !machine->continueTimerRunning() && !hasWindow(*game::WindowLayer::getInstance()) &&
         !hasWindow(*machine);
}

// A balance not known yet reads as 0.
double Autoplay::chips() const {
  return MainData::getInstance().myInfo()->chips.value_or(0);
}

// Columns are parted by "/" and the rows within one by ",": {{1,2,3},{4,5,6}} becomes
// "1,2,3/4,5,6".
std::string Autoplay::describe(const game::SpinResult& result) const {
  std::ostringstream text;
  for (std::size_t column = 0; column < result.slots.size(); ++column) {
    text << (column ? "/" : "");
    for (std::size_t row = 0; row < result.slots[column].size(); ++row) {
      text << (row ? "," : "") << result.slots[column][row];
    }
  }
  return text.str();
}

}  // namespace quintara::app
