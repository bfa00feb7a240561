// The machine screen's spin cycle against the scripted peer on the virtual clock: the way from
// the spin button to idle, the win display it picks, auto-spin by rounds, by losing spins and
// until stop, free spins (the award window, the tally, the summary, auto-spin resuming), free
// spins left from an earlier visit, a refused spin played out as a loss, leaving in a pause or
// in the bonus wait, and the award queue's way out of games that cannot open.
#include "game/view/screen/PlayingScreen.h"

#include <gtest/gtest.h>

#include "game/mini/MobGameEvent.h"
#include "game/mini/gift/GiftGame.h"
#include "game/mini/mob/MobGame.h"
#include "game/sound/SoundManager.h"
#include "game/view/BottomBar.h"
#include "game/view/HeaderBar.h"
#include "game/view/MachineContainer.h"
#include "game/view/button/MobileButton.h"
#include "game/view/window/FreeSpinFinishWindow.h"
#include "game/view/window/FreeSpinWindow.h"
#include "game/view/window/GetFreeSpinWindow.h"
#include "game/view/window/PayTableWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "tests/game/support/BonusGamePlayer.h"
#include "tests/game/support/PlayingScreenFixture.h"

namespace quintara::game::testing {
namespace {

// An answer to a pressed spin lands at the press, so the spin finishes this long after it.
constexpr long long kSpinMs = 4500;
// The pause before a timer starts the next spin, in auto-spin and in free spins alike. A full
// timed round is therefore 4500 + 2000 = 6500 ms, and the tests build their waits from that sum.
constexpr long long kPauseMs = 2000;
// A spin a timer starts is answered at the next display frame, as the client reads the network
// only there.
constexpr long long kFrameSlackMs = 20;

// Holds the builders and readers the tests share. Answers are queued before the press or tap that
// uses them, because an answer lands at the press itself, and they are consumed in the order they
// were queued.
class PlayingScreenTest : public PlayingScreenFixture {
 protected:
  // Reads a text field by its path. When the path is missing or leads to a node that is not a text
  // field, it returns a marker naming the path, so the comparison fails with a readable message
  // instead of dereferencing null.
  static std::string text(const runtime::Node& root, const std::string& path) {
    const auto field = std::dynamic_pointer_cast<runtime::TextField>(root.findPath(path));
    return field ? field->text() : "<no " + path + ">";
  }
  std::string lastWin() const { return text(*screen->bottomBar()->contentNode(), "lastWinTxt"); }
  std::string balance() const { return text(*screen->headerBar()->contentNode(), "myMoneyTxt"); }
  bool spinEnabled() const { return control("spin").enable(); }
  // Counts spin requests sent, not spins played out, so it already reads 1 right after the press
  // while the reels still turn.
  std::size_t spins() const { return requestCount("spin"); }

  // Starts from a copy of the fixture's machine, so a free-spin count set on that machine earlier
  // is carried into the answer unless the test overwrites it.
  SpinAnswer losing() const {
    SpinAnswer spin;
    spin.machine = machine;
    return spin;
  }
  // Uses the same single pay line whatever the amount. The chips alone decide how large the win
  // is, and WinDisplay looks for this line as line drawing 0.
  SpinAnswer winning(std::int64_t chips) const {
    SpinAnswer spin = losing();
    spin.winChips = chips;
    spin.payLines = {{0, {5, 6, 7}}};
    return spin;
  }
  // The two counts are separate because they go to different fields: awarded is what this spin
  // gives, left is what the machine still holds afterwards. Later answers lower only the second
  // one, for example 3, then 2, 1 and 0.
  SpinAnswer awardingFreeSpins(int awarded, int left) const {
    SpinAnswer spin = losing();
    spin.freeSpins = awarded;
    spin.machine.freeSpins = left;
    return spin;
  }

  // The mode and limits must be in the hub before the tap, since the tap starts the first round at
  // once. The value goes into both the round and the losing-spin setting, so one helper serves
  // both modes.
  void startAutoSpin(std::string_view mode, int value) {
    hub.autoSpinMode = std::string(mode);
    hub.autoSpinRoundValue = value;
    hub.autoSpinLoseValue = value;
    tap(control("autoSpin"));
    sync();
  }

  // Plays the bonus game on screen as a player would, to its close.
  void playBonusGame() {
    // The player is given two callbacks, one that presses and releases at a stage point and one
    // that moves the virtual clock. The games are thus driven by pointer input and time rather
    // than by calls into them.
    const BonusGamePlayer player{[this](runtime::Point p) {
                                   harness.stage().pointerDown(p);
                                   harness.stage().pointerUp(p);
                                 },
                                 [this](long long ms) { advance(ms); }};
    // The local pointer keeps the game alive through close, although the screen lets go of its own
    // reference when the game ends.
    if (const auto gift = screen->giftGame()) {
      player.playToResult(*gift);
      player.close(*gift);
    } else if (const auto mob = screen->mobGame()) {
      player.playToResult(*mob);
      player.close(*mob);
    } else {
      // FAIL returns from this helper only. The calling test carries on, so its own checks after
      // the call still run.
      FAIL() << "no bonus game is open";
    }
    sync();
  }
  // The picks have to be in the answer for the gift game to open. A successful start without them
  // closes the award at once, as the last test shows.
  static net::TypedObject giftStart() {
    net::TypedObject answer = success();
    answer.putIntArray("pickedGifts", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
    return answer;
  }
};

// ----- one spin

TEST_F(PlayingScreenTest, TheScreenAnnouncesItselfBeforeTheShellAsksForTheMachine) {
  enter();
  std::vector<std::string> requests;
  for (const std::string& name : requestCommands()) {
    // Pings go out on their own schedule, so they are dropped before the exact comparison;
    // otherwise their timing could break the expected sequence.
    if (name != "pingServer") {
      requests.push_back(name);
    }
  }
  EXPECT_EQ(requests, (std::vector<std::string>{"startGame", "getSlotsInfo"}));
  EXPECT_EQ(requestsOf("startGame")[0].getInt("slotsId"), 1);
  std::vector<std::string> layers;
  for (const auto& child : screen->children()) {
    layers.push_back(child->name());
  }
  // The comparison covers the order of the layers as well as their presence, so inserting or
  // moving a layer fails here.
  EXPECT_EQ(layers, (std::vector<std::string>{"headerBarLayer", "bottomBarLayer",
                                              "machineContainerLayer", "miniGameLayer"}));
  // The header shows a running count rather than the final figure, so the text is read only after
  // a second of virtual time.
  advance(1000);
  EXPECT_EQ(balance(), "100,000") << "the balance counts up when the header is first shown";
}

TEST_F(PlayingScreenTest, ASpinGoesFromTheButtonToIdleAndCountsUpTheServersBalanceAndWin) {
  enter();
  // The balance in the answer already has the bet taken off and the win added: 100000 - 50 + 30 =
  // 99980, the figure expected at the end.
  queueSpin(winning(30), 100000 - 50 + 30);
  tap(control("spin"));
  sync();
  ASSERT_EQ(spins(), 1u);
  EXPECT_FALSE(spinEnabled());
  // Stops 16 ms before the end, at 4484 ms. The next 16 ms reach 4500 exactly, so the two steps
  // pin the finish to that interval and catch a spin that ends early or late.
  advance(kSpinMs - 16);
  EXPECT_FALSE(spinEnabled()) << "the reels are still stopping";
  EXPECT_EQ(lastWin(), "0");
  EXPECT_EQ(balance(), "100,000") << "the server's new balance waits for the reels to stop";
  advance(16);
  EXPECT_TRUE(spinEnabled()) << "idle right after spinFinish";
  // Idle comes first and the figures follow: the win and the balance count up after the controls
  // are back, so their texts need this extra second.
  advance(1000);
  EXPECT_EQ(lastWin(), "30");
  EXPECT_EQ(balance(), "99,980");
  EXPECT_EQ(spins(), 1u);
}

TEST_F(PlayingScreenTest, EachSpinPlaysTheSpinSoundOnceAndEachBonusStartTheBonusSound) {
  enter();
  // Taken after entering, so sounds played on the way in are left out of the comparison.
  const std::size_t before = soundCount();
  SpinAnswer awarding = losing();
  awarding.bonusGames = {{"zz", 1}, {"pg", 2}};  // neither opens: both close at once
  queueSpin(losing());
  queueSpin(awarding);

  // The clock is read before the tap because the sound is expected at the very moment of the
  // press; reading it after a later advance would give a different time.
  const std::int64_t firstPress = harness.loop().nowMs();
  tap(control("spin"));
  sync();
  // The button's click follows what its release started.
  EXPECT_EQ(soundsSince(before), (std::vector<std::string>{"spinSound", "buttonClickSound"}));
  advance(kSpinMs);
  ASSERT_TRUE(spinEnabled());
  const std::int64_t secondPress = harness.loop().nowMs();
  tap(control("spin"));
  sync();
  // The bonus wait of 3000 ms begins when the spin finishes, so the awards start 7500 ms after the
  // second press.
  advance(kSpinMs + 3000);
  ASSERT_EQ(requestCount("startBonusGame"), 2u);
  EXPECT_EQ(soundTimes("spinSound"), (std::vector<std::int64_t>{firstPress, secondPress}));
  const std::vector<std::int64_t> bonus = soundTimes("getBonusSound");
  ASSERT_EQ(bonus.size(), 2u) << "one at each award's start";
  EXPECT_EQ(bonus[1], bonus[0]) << "the second starts as the first closes";
  // The start is accepted in a 20 ms window, from 7500 up to but not including 7520 ms after the
  // press, because the exact frame may fall slightly after the nominal time.
  EXPECT_GE(bonus[0], secondPress + kSpinMs + 3000);
  EXPECT_LT(bonus[0], secondPress + kSpinMs + 3000 + kFrameSlackMs);
}

// One win and the effect expected for it. When both flags are false, the test expects the winning
// lines to be drawn instead.
struct WinDisplayCase {
  const char* name;
  std::int64_t winChips;
  bool jackpot;
  bool bigWinShown;
  bool jackpotShown;
};

class WinDisplay : public PlayingScreenTest,
                   public ::testing::WithParamInterface<WinDisplayCase> {};

// With 10 chips bet per line the limit is 80 * 10 = 800. A win of 800 shows the big win, while 799
// falls through to the plain line drawing.
TEST_P(WinDisplay, TheJackpotWinsOverTheBigWinWhichStartsAtEightyTimesTheBetPerLine) {
  const WinDisplayCase& c = GetParam();
  enter();
  SpinAnswer spin = winning(c.winChips);
  spin.isWinJackpot = c.jackpot;
  queueSpin(spin);
  tap(control("spin"));
  sync();
  advance(kSpinMs);
  MachineContainer& machineView = *screen->machineContainer();
  EXPECT_EQ(machineView.bigWinEffect().visible(), c.bigWinShown);
  EXPECT_EQ(machineView.jackpotEffect().visible(), c.jackpotShown);
  // The lines are expected exactly when neither effect shows, so this one check covers both
  // directions in all the cases.
  EXPECT_EQ(machineView.lineDrawing(0).visible(), !c.bigWinShown && !c.jackpotShown)
      << "otherwise the winning lines show at once";
}

// The values sit on both sides of the limit. The jackpot cases use 20, far below it, and 5000, far
// above it, to show that the jackpot flag decides regardless of the amount.
INSTANTIATE_TEST_SUITE_P(PlayingScreen, WinDisplay,
                         ::testing::Values(WinDisplayCase{"eightyTimes", 800, false, true, false},
                                           WinDisplayCase{"justBelow", 799, false, false, false},
                                           WinDisplayCase{"jackpot", 20, true, false, true},
                                           WinDisplayCase{"jackpotAndBig", 5000, true, false,
                                                          true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayingScreenTest, TheHeadersPayTableButtonOpensAPayTableWindow) {
  enter();
  // Checked before the tap, so the window found afterwards can only come from the button.
  EXPECT_EQ(openWindow<PayTableWindow>(), nullptr);
  tap(*screen->headerBar()->payTableBtn);
  const auto window = openWindow<PayTableWindow>();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->parent(), WindowLayer::getInstance().get());
  EXPECT_TRUE(screen->onStage()) << "the machine stays under the window";
}

// ----- auto-spin

TEST_F(PlayingScreenTest, AutoSpinByRoundsMakesExactlyThatManySpinsAndReturnsToIdle) {
  enter();
  startAutoSpin(MainData::SPIN_X_ROUND, 5);
  ASSERT_EQ(spins(), 1u) << "the first round starts with the press";
  EXPECT_EQ(screen->autoSpinMode(), MainData::SPIN_X_ROUND);
  // One whole round, 4500 + 2000 ms. The counter drops when a round finishes, not when it starts:
  // the second spin is already sent, yet only the first is counted, so 5 becomes 4.
  advance(kSpinMs + kPauseMs);
  EXPECT_EQ(spins(), 2u);
  EXPECT_EQ(hub.countSpinRound(), 4);
  // The four remaining rounds take 26000 ms. The extra 10000 ms is there to expose a sixth spin,
  // should the run not end at zero.
  advance(4 * (kSpinMs + kPauseMs) + 10000);
  EXPECT_EQ(spins(), 5u);
  EXPECT_EQ(hub.countSpinRound(), 0);
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_TRUE(spinEnabled());
  EXPECT_FALSE(control("stopAutoButton").visible());
}

// The counter goes 3, 2 after the loss, 2 after the win, 1 after the refusal, 1 after the second
// win and 0 after the last loss, which makes five requests.
TEST_F(PlayingScreenTest, AutoSpinByLosingSpinsCountsARefusedSpinAsALoss) {
  enter();
  queueSpin(losing());
  queueSpin(winning(40));
  queueRefusedSpin("The machine is resting");
  queueSpin(winning(10));
  queueSpin(losing());
  startAutoSpin(MainData::SPIN_X_LOSE, 3);
  advance(5 * (kSpinMs + kPauseMs) + 10000);
  EXPECT_EQ(spins(), 5u) << "the third losing spin, the refused one counted, ends the run";
  EXPECT_EQ(hub.countSpinLose(), 0);
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_TRUE(spinEnabled());
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"The machine is resting"});
}

TEST_F(PlayingScreenTest, AutoSpinByLosingSpinsCountsASpinWhoseOnlyWinIsABonusGame) {
  enter();
  SpinAnswer awarding = losing();
  awarding.bonusGames = {{"pg", 1}};
  queueSpin(awarding);
  queueBonusStart(giftStart());
  queueSpin(winning(40));
  queueSpin(losing());
  startAutoSpin(MainData::SPIN_X_LOSE, 2);
  // The gift game can open only 4500 + 3000 ms after the press, when the reels have stopped and
  // the bonus wait is over.
  advance(kSpinMs + 3000);
  ASSERT_TRUE(screen->giftGame());
  // Set before the game is played, because the balance is updated when the game closes. It is the
  // start balance less one bet plus 2000 chips, 101950, well above what the next spins cost.
  chipsAfterBonus = 100000 - 50 + 2000;
  playBonusGame();
  EXPECT_EQ(hub.countSpinLose(), 1) << "the reels won nothing: a losing spin, bonus or not";
  // Each remaining spin starts from a timer, so each gets the frame slack on top of pause and
  // spin. The last 10000 ms show that no fourth spin follows.
  advance(2 * (kPauseMs + kSpinMs + kFrameSlackMs) + 10000);
  EXPECT_EQ(spins(), 3u) << "the winning spin is not counted, the next loss ends the run";
  EXPECT_EQ(hub.countSpinLose(), 0);
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_TRUE(spinEnabled());
}

TEST_F(PlayingScreenTest, AutoSpinCarriesOnAcrossBonusGamesDecidingOnlyAfterTheLastClose) {
  enter();
  SpinAnswer awarding = losing();
  awarding.bonusGames = {{"pg", 1}, {"pg", 2}};
  queueSpin(awarding);
  queueBonusStart(giftStart());
  queueBonusStart(giftStart());
  startAutoSpin(MainData::SPIN_X_ROUND, 2);
  advance(kSpinMs + 3000);

  playBonusGame();
  // The first playBonusGame closes one game and leaves the next already open. The helper looks up
  // the current game anew on the second call, so the same call plays that one.
  ASSERT_TRUE(screen->giftGame()) << "the second game opens as the first closes";
  EXPECT_EQ(hub.countSpinRound(), 2) << "no decision between the games";
  EXPECT_FALSE(screen->continueTimerRunning());
  EXPECT_TRUE(hub.isAutoSpin);

  playBonusGame();
  EXPECT_FALSE(screen->giftGame());
  EXPECT_EQ(hub.countSpinRound(), 1);
  EXPECT_TRUE(screen->continueTimerRunning()) << "the 2000 ms pause after the last close";
  EXPECT_FALSE(spinEnabled());
  EXPECT_EQ(spins(), 1u);
  advance(kPauseMs + kFrameSlackMs);
  EXPECT_EQ(spins(), 2u);
  advance(kSpinMs + 10000);
  EXPECT_EQ(spins(), 2u);
  EXPECT_EQ(hub.countSpinRound(), 0);
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_TRUE(spinEnabled());
}

// Auto-spin is consulted only once the spin is over. Stopping earlier leaves the reels alone and
// skips the pause, so the controls return at 1000 + 3484 + 16 = 4500 ms.
TEST_F(PlayingScreenTest, StopWhileTheReelsTurnLetsTheSpinFinishThenGoesIdleAtOnce) {
  enter();
  startAutoSpin(MainData::SPIN_UNTIL_STOP, 5);
  advance(1000);
  ASSERT_EQ(spins(), 1u);
  tap(control("stopAutoButton"));
  sync();
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_FALSE(spinEnabled()) << "the reels still turn";
  advance(kSpinMs - 1000 - 16);
  EXPECT_FALSE(spinEnabled());
  advance(16);
  EXPECT_TRUE(spinEnabled()) << "the decision after the spin finds auto-spin off";
  EXPECT_FALSE(screen->continueTimerRunning());
  advance(10000);
  EXPECT_EQ(spins(), 1u);
}

TEST_F(PlayingScreenTest, StopInTheAutoSpinPauseSendsNothingMoreAndEnablesTheControlsAtItsEnd) {
  enter();
  startAutoSpin(MainData::SPIN_UNTIL_STOP, 5);
  EXPECT_TRUE(control("stopAutoButton").visible());
  // 500 ms into the pause. The stop then leaves 1500 ms to run, which the later advance of 2000 ms
  // covers.
  advance(kSpinMs + 500);
  ASSERT_TRUE(screen->continueTimerRunning());
  tap(control("stopAutoButton"));
  sync();
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_FALSE(spinEnabled()) << "the pause runs on";
  advance(kPauseMs);
  EXPECT_TRUE(spinEnabled());
  advance(10000);
  EXPECT_EQ(spins(), 1u);
}

TEST_F(PlayingScreenTest, AutoSpinGoesOnWithExactlyTheTotalBetLeftAndStopsOneChipShort) {
  enter();
  // A total bet of 50 (10 on each of 5 lines).
  queueSpin(losing(), 50);
  // One chip below the total bet, so the decision after the second spin must end the run where the
  // one after the first let it go on.
  queueSpin(losing(), 49);
  startAutoSpin(MainData::SPIN_UNTIL_STOP, 5);
  // Stops right at the spin's finish, since the balance is judged there, before the pause, and not
  // when the next spin is due.
  advance(kSpinMs);
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_TRUE(screen->continueTimerRunning()) << "50 chips pay for the next spin";
  advance(kPauseMs + kFrameSlackMs);
  EXPECT_EQ(spins(), 2u);
  advance(kSpinMs + kPauseMs + 5000);
  EXPECT_EQ(spins(), 2u);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Not enough money to spin !!"});
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_TRUE(spinEnabled());
}

TEST_F(PlayingScreenTest, AShortBalanceEndsAutoSpinWithTheAlertBeforeTheNextSpin) {
  enter();
  // A total bet of 50: the server leaves 49 after the first spin.
  queueSpin(losing(), 49);
  startAutoSpin(MainData::SPIN_UNTIL_STOP, 5);
  advance(kSpinMs + kPauseMs + 5000);
  EXPECT_EQ(spins(), 1u);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Not enough money to spin !!"});
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_TRUE(spinEnabled());
}

// ----- free spins

TEST_F(PlayingScreenTest, FreeSpinsAwardedInAutoSpinWaitForATapTallyAndResumeAfterTheSummary) {
  // The answers are used in order: the award, then three free spins that leave 2, 1 and 0. Their
  // wins of 10, 0 and 20 make the 30 chips of the summary, and the fifth spin is the resumed
  // auto-spin.
  enter();
  queueSpin(awardingFreeSpins(3, 3));
  SpinAnswer first = winning(10);
  first.machine.freeSpins = 2;
  SpinAnswer second = losing();
  second.machine.freeSpins = 1;
  SpinAnswer third = winning(20);
  third.machine.freeSpins = 0;
  queueSpin(first);
  queueSpin(second);
  queueSpin(third);
  startAutoSpin(MainData::SPIN_X_ROUND, 5);
  advance(kSpinMs);

  const auto award = openWindow<GetFreeSpinWindow>();
  ASSERT_TRUE(award);
  EXPECT_EQ(award->freeSpinNumber(), 3);
  // No timer runs behind the award window; the long wait would reveal a free spin that started by
  // itself.
  advance(5000);
  EXPECT_EQ(spins(), 1u) << "the award waits for the player";
  EXPECT_EQ(hub.countSpinRound(), 5) << "the awarding spin is not counted";

  tap(*award);
  sync();
  EXPECT_TRUE(hub.isFreeSpin());
  EXPECT_EQ(spins(), 2u) << "the first free spin starts at the tap";
  EXPECT_FALSE(control("stopAutoButton").enable());
  advance(kSpinMs);
  EXPECT_EQ(hub.countFreeSpin, 1);
  EXPECT_EQ(hub.countWinChips, 10);
  EXPECT_EQ(text(*screen->machineContainer(), "countFreeSpinIcon/freeSpinNumber"), "2");
  // The second and third free spins start from timers, so two rounds of 2000 + 4500 + 20 ms bring
  // both to their end.
  advance(2 * (kPauseMs + kSpinMs + kFrameSlackMs));
  EXPECT_EQ(spins(), 4u);
  EXPECT_EQ(hub.countFreeSpin, 3);
  EXPECT_EQ(hub.countWinChips, 30);
  EXPECT_EQ(openWindow<FreeSpinFinishWindow>(screen.get()), nullptr);

  // The summary takes the place of the next spin: after the last free spin the usual pause runs
  // out first, and only then does the window open.
  advance(kPauseMs);
  const auto summary = openWindow<FreeSpinFinishWindow>(screen.get());
  ASSERT_TRUE(summary) << "the summary opens on the machine screen itself";
  EXPECT_EQ(summary->freeSpinNumber(), 3);
  EXPECT_EQ(summary->winChipsNumber(), 30);
  // The hub's tallies are cleared as the summary opens, so the window must hold its own copy of
  // the numbers it shows.
  EXPECT_EQ(hub.countFreeSpin, 0);
  EXPECT_EQ(hub.countWinChips, 0);
  EXPECT_FALSE(hub.isFreeSpin());
  EXPECT_EQ(hub.countSpinRound(), 5) << "free spins leave the auto-spin counter alone";
  EXPECT_EQ(spins(), 4u);

  tap(*summary);
  sync();
  EXPECT_EQ(spins(), 5u) << "auto-spin resumes at once";
  EXPECT_FALSE(spinEnabled());
  advance(kSpinMs);
  EXPECT_EQ(hub.countSpinRound(), 4);
}

TEST_F(PlayingScreenTest, FreeSpinsLeftFromAnEarlierVisitPlayOutAfterATapAndEndInIdle) {
  // Has to be set before entering, because the pending free spins are announced on entry. The
  // answers built later copy this 2 as well, hence the explicit counts of 1 and 0 below.
  machine.freeSpins = 2;
  enter();
  const auto pending = openWindow<FreeSpinWindow>();
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->freeSpinNumber(), 2);
  SpinAnswer first = winning(15);
  first.machine.freeSpins = 1;
  SpinAnswer second = losing();
  second.machine.freeSpins = 0;
  queueSpin(first);
  queueSpin(second);
  tap(*pending);
  sync();
  EXPECT_EQ(spins(), 1u);
  // The first spin ends at 4500 ms and the second starts at about 6500, ends at about 11000 and is
  // followed by the last pause. That puts the summary at about 13000 ms, with 20 ms to spare for
  // the frame.
  advance(2 * (kSpinMs + kPauseMs) + kFrameSlackMs);
  EXPECT_EQ(spins(), 2u);
  const auto summary = openWindow<FreeSpinFinishWindow>(screen.get());
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->freeSpinNumber(), 2);
  EXPECT_EQ(summary->winChipsNumber(), 15);
  EXPECT_TRUE(spinEnabled()) << "free-spin mode ended";

  tap(*summary);
  sync();
  advance(5000);
  EXPECT_EQ(spins(), 2u) << "without auto-spin the summary leads to idle";
  EXPECT_TRUE(spinEnabled());
}

// ----- a refused spin

TEST_F(PlayingScreenTest, ARefusedSpinShowsTheServersMessageFirstAndIsPlayedOutAsALoss) {
  enter();
  queueRefusedSpin("Spin refused");
  std::vector<std::string> alertsAtResult;
  std::shared_ptr<SpinResult> substitute;
  // The alerts are read inside the event handler, at the moment the result is published. Reading
  // them after the tap would not show which of the two came first.
  const auto sub = hub.subscribe(MainData::UPDATE_SPIN_RESULT, [&](runtime::Event&) {
    alertsAtResult = GameHarness::alerts();
    substitute = hub.spinResult();
  });
  tap(control("spin"));
  sync();
  EXPECT_EQ(alertsAtResult, std::vector<std::string>{"Spin refused"});
  ASSERT_TRUE(substitute);
  // The substitute must still fill the reels, five columns of three symbols from 1 to 6, or there
  // would be nothing to stop on. Only the shape and range are checked, not particular symbols.
  ASSERT_EQ(substitute->slots.size(), 5u);
  for (const auto& column : substitute->slots) {
    ASSERT_EQ(column.size(), 3u);
    for (const int symbol : column) {
      EXPECT_GE(symbol, 1);
      EXPECT_LE(symbol, 6);
    }
  }
  EXPECT_EQ(substitute->winChips, 0);
  EXPECT_TRUE(substitute->payLines.empty());
  EXPECT_TRUE(substitute->bonusGames.empty());
  EXPECT_EQ(substitute->freeSpins, 0);

  // A refused spin keeps the timing of an answered one: still busy at 4484 ms and idle at 4500.
  advance(kSpinMs - 16);
  EXPECT_FALSE(spinEnabled());
  advance(16);
  EXPECT_TRUE(spinEnabled());
  EXPECT_EQ(lastWin(), "0");
}

// The refused spin uses up none of the free spins, so the window still offers 3, and the tap sends
// the second request.
TEST_F(PlayingScreenTest, ASpinRefusedInFreeSpinModeShowsTheFreeSpinsLeftAndContinuesOnATap) {
  machine.freeSpins = 3;
  enter();
  queueRefusedSpin("Try again");
  tap(*openWindow<FreeSpinWindow>());
  sync();
  advance(kSpinMs);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Try again"});
  const auto award = openWindow<GetFreeSpinWindow>();
  ASSERT_TRUE(award);
  EXPECT_EQ(award->freeSpinNumber(), 3);
  tap(*award);
  sync();
  EXPECT_EQ(spins(), 2u);
  EXPECT_TRUE(hub.isFreeSpin());
}

// ----- leaving

struct LeaveCase {
  const char* name;
  bool autoSpin;
  // Pairs of game id and multiplier, in the order the awards are to be played.
  std::vector<std::pair<std::string, int>> awards;
};

class Leaving : public PlayingScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, LeavingInAPauseSendsNothingAfterTheStopRequest) {
  const LeaveCase& c = GetParam();
  enter();
  SpinAnswer spin = losing();
  spin.bonusGames = c.awards;
  queueSpin(spin);
  if (c.autoSpin) {
    startAutoSpin(MainData::SPIN_UNTIL_STOP, 5);
  } else {
    tap(control("spin"));
    sync();
  }
  // 500 ms past the finish lies inside both waits, the 2000 ms auto-spin pause and the 3000 ms
  // bonus wait, so one advance serves both cases.
  advance(kSpinMs + 500);
  ASSERT_TRUE(screen->continueTimerRunning() || screen->miniGameTimerRunning());
  // This count is later used as the start index into the list of commands, so the loop looks only
  // at what was sent from the back press onwards.
  const std::size_t before = peer.receivedOf(wire::Frame::kExtensionRequest).size();

  pressBack();
  EXPECT_EQ(backEvents, 1);
  EXPECT_FALSE(screen->onStage());
  EXPECT_EQ(requestCount("stopGame"), 1u);
  EXPECT_EQ(background->type(), Background::SLOT_BACKGROUND);
  // Longer than either timer had left, so a timer that survived the exit would have fired by now.
  advance(10000);
  std::vector<std::string> after;
  const auto all = requestCommands();
  for (std::size_t i = before; i < all.size(); ++i) {
    if (all[i] != "pingServer") {
      after.push_back(all[i]);
    }
  }
  EXPECT_EQ(after, std::vector<std::string>{"stopGame"});
  EXPECT_EQ(screen->miniGameLayer()->numChildren(), 0u);
  EXPECT_FALSE(screen->continueTimerRunning());
  EXPECT_FALSE(screen->miniGameTimerRunning());
}

INSTANTIATE_TEST_SUITE_P(PlayingScreen, Leaving,
                         ::testing::Values(LeaveCase{"autoSpinPause", true, {}},
                                           LeaveCase{"bonusWait", false, {{"qa", 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayingScreenTest, LeavingWhileTheReelsTurnIgnoresTheAnswerThatComesAfterwards) {
  enter();
  SpinAnswer late = winning(30);
  late.freeSpins = 3;
  late.machine.freeSpins = 3;
  late.bonusGames = {{"qa", 1}};
  queueSpin(late);
  // The answer normally lands at the press. Holding it back is what lets the player leave while
  // the request is still open.
  holdSpinAnswers(true);
  tap(control("spin"));
  sync();
  advance(1000);
  ASSERT_EQ(spins(), 1u);
  pressBack();
  EXPECT_FALSE(screen->onStage());
  const std::size_t sounds = soundCount();

  releaseSpinAnswer();
  ASSERT_EQ(hub.spinResult()->winChips, 30) << "the hub keeps what the server said";
  // Covers the spin, the bonus wait and the auto-spin pause with 5000 ms to spare, so a leftover
  // step of the old spin would have shown itself.
  advance(kSpinMs + 3000 + kPauseMs + 5000);
  std::vector<std::string> sent;
  for (const std::string& name : requestCommands()) {
    if (name != "pingServer") {
      sent.push_back(name);
    }
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"startGame", "getSlotsInfo", "spin", "stopGame"}));
  EXPECT_EQ(openWindow<GetFreeSpinWindow>(), nullptr);
  EXPECT_FALSE(screen->mobGame());
  EXPECT_FALSE(screen->miniGameTimerRunning());
  EXPECT_FALSE(screen->continueTimerRunning());
  EXPECT_EQ(soundsSince(sounds), std::vector<std::string>{}) << "no reel stops, no win sound";
  EXPECT_EQ(background->type(), Background::SLOT_BACKGROUND);
}

TEST_F(PlayingScreenTest, ASpinAnswerForAMachineLeftDuringTheSpinDoesNotPlayOnTheNextOne) {
  enter();
  SpinAnswer late = winning(30);
  late.freeSpins = 3;
  late.bonusGames = {{"qa", 1}};
  queueSpin(late);
  holdSpinAnswers(true);
  tap(control("spin"));
  sync();
  advance(1000);
  pressBack();
  enter();  // the player comes back to the machine at once
  // The return starts in idle although the first visit's spin is still unanswered; the open
  // request must not block the new visit.
  ASSERT_TRUE(spinEnabled());
  // Counted after the second entry, so only sounds caused by the late answer would show up.
  const std::size_t sounds = soundCount();

  releaseSpinAnswer();
  advance(kSpinMs + 3000 + 1000);
  EXPECT_EQ(requestCount("startBonusGame"), 0u) << "no bonus game of the old spin";
  EXPECT_EQ(openWindow<GetFreeSpinWindow>(), nullptr);
  EXPECT_EQ(lastWin(), "0");
  EXPECT_TRUE(spinEnabled());
  EXPECT_EQ(soundsSince(sounds), std::vector<std::string>{});

  // The new machine's own spins play out as ever.
  holdSpinAnswers(false);
  // A spin after the ignored answer shows that ignoring it did not leave the screen deaf to later
  // ones.
  queueSpin(winning(20));
  tap(control("spin"));
  sync();
  advance(kSpinMs + 1000);
  EXPECT_EQ(lastWin(), "20");
  EXPECT_TRUE(spinEnabled());
}

// ----- bonus games

TEST_F(PlayingScreenTest, TwoAwardsPlayOneAfterTheOtherWithTheBalanceCountedUpAfterEachClose) {
  enter();
  SpinAnswer spin = losing();
  // The id picks the game, qa for the mob game and pg for the gift game, and the number becomes
  // that game's multiplier, 2 and 3 here.
  spin.bonusGames = {{"qa", 2}, {"pg", 3}};
  queueSpin(spin, 100000 - 50);
  net::TypedObject giftStart = success();
  giftStart.putIntArray("pickedGifts", {4, 1, 4});
  queueBonusStart(success());
  queueBonusStart(giftStart);
  const BonusGamePlayer player{[this](runtime::Point p) {
                                 harness.stage().pointerDown(p);
                                 harness.stage().pointerUp(p);
                               },
                               [this](long long ms) { advance(ms); }};
  // The shell wants the background track while the machine shows.
  SoundManager& sound = SoundManager::getInstance();
  sound.playMusic();
  tap(control("spin"));
  sync();
  advance(kSpinMs);
  ASSERT_TRUE(screen->miniGameTimerRunning()) << "spinFinish came 4500 ms after the answer";
  advance(3000 - 16);
  EXPECT_EQ(requestCount("startBonusGame"), 0u);
  EXPECT_FALSE(screen->mobGame());

  advance(16);
  EXPECT_EQ(requestCount("startBonusGame"), 1u);
  const std::shared_ptr<MobGame> mob = screen->mobGame();
  ASSERT_TRUE(mob) << "the mob game opens with its start request, 3000 ms after spinFinish";
  EXPECT_EQ(mob->theme(), MobGame::THEME_COMMONER);
  EXPECT_EQ(mob->bet(), 10);
  EXPECT_EQ(mob->multiplier(), 2);
  EXPECT_EQ(mob->parent(), screen->miniGameLayer().get());
  EXPECT_DOUBLE_EQ(mob->scaleX(), 1.125);
  // The game is centred and then scaled: half of 1138 - 960 is 89, times 1.125 gives 100.125.
  EXPECT_DOUBLE_EQ(mob->x(), (1138 - 960) / 2.0 * 1.125);
  EXPECT_DOUBLE_EQ(mob->y(), screen->machineContainer()->y());
  EXPECT_FALSE(screen->machineContainer()->visible());
  EXPECT_EQ(background->type(), Background::QUICK_ACTION_BACKGROUND);
  EXPECT_FALSE(sound.musicWanted()) << "the mob game plays its own theme";
  // Starts at -1 so that a finish event that never came cannot be mistaken for a win of 0.
  std::int64_t mobWin = -1;
  const auto finished = mob->subscribe(MobGameEvent::FINISH_MOB_GAME, [&](runtime::Event& e) {
    mobWin = e.as<MobGameEvent>()->data.at(std::string(MobGameEvent::WIN_CHIPS));
  });

  // Must be in place before the game ends. The header keeps 99950 while the result is on screen
  // and takes over this figure at the close.
  chipsAfterBonus = 100200;
  player.playToResult(*mob);
  ASSERT_EQ(requestCount("finishBonusGame"), 1u);
  EXPECT_EQ(*requestsOf("finishBonusGame")[0].getString("gameId"), "qa");
  EXPECT_GT(mobWin, 0) << "the player smashed mobs";
  EXPECT_EQ(requestsOf("finishBonusGame")[0].getLong("winChips"), mobWin);
  EXPECT_EQ(screen->headerBar()->myMoney(), 99950) << "not before the game closes";

  player.close(*mob);
  sync();
  EXPECT_FALSE(screen->mobGame());
  EXPECT_EQ(mob->parent(), nullptr);
  EXPECT_EQ(requestCount("startBonusGame"), 2u) << "the gift game is asked for at once";
  EXPECT_EQ(screen->headerBar()->myMoney(), 100200);
  // The machine stays hidden between the two games, so it does not flash up while the second one
  // opens.
  EXPECT_FALSE(screen->machineContainer()->visible());
  const std::shared_ptr<GiftGame> gift = screen->giftGame();
  ASSERT_TRUE(gift) << "the start answer with the picks opens the gift game";
  EXPECT_EQ(gift->theme(), 1);
  EXPECT_EQ(gift->bet(), 10);
  EXPECT_EQ(gift->multiplier(), 3);
  EXPECT_EQ(background->type(), Background::PICK_GIFT_BACKGROUND);
  EXPECT_TRUE(sound.musicWanted()) << "the gift game has no theme of its own";
  EXPECT_FALSE(spinEnabled());

  chipsAfterBonus = 100500;
  player.playToResult(*gift);
  ASSERT_EQ(requestCount("finishBonusGame"), 2u);
  EXPECT_EQ(*requestsOf("finishBonusGame")[1].getString("gameId"), "pg");
  EXPECT_EQ(requestsOf("finishBonusGame")[1].getLong("winChips"), 0);
  EXPECT_FALSE(spinEnabled()) << "the decision waits for the last close";

  player.close(*gift);
  sync();
  EXPECT_FALSE(screen->giftGame());
  EXPECT_TRUE(screen->machineContainer()->visible());
  EXPECT_EQ(background->type(), Background::SLOT_BACKGROUND);
  EXPECT_TRUE(spinEnabled());
  EXPECT_EQ(screen->headerBar()->myMoney(), 100500);
  // The header's value is already new at the close, but its text counts up to it, so the text is
  // compared a second later.
  advance(1000);
  EXPECT_EQ(balance(), "100,500");
}

TEST_F(PlayingScreenTest, LeavingDuringABonusGameDisposesItAndSendsOnlyTheStopRequest) {
  enter();
  SpinAnswer spin = losing();
  spin.bonusGames = {{"qa", 1}, {"pg", 1}};
  queueSpin(spin);
  tap(control("spin"));
  sync();
  advance(kSpinMs + 3000);
  // Holding the pointer here lets the test check that the game was taken off the stage after the
  // screen dropped it.
  const std::shared_ptr<MobGame> mob = screen->mobGame();
  ASSERT_TRUE(mob);
  ASSERT_EQ(background->type(), Background::QUICK_ACTION_BACKGROUND);

  pressBack();
  EXPECT_FALSE(screen->mobGame());
  EXPECT_EQ(mob->parent(), nullptr);
  EXPECT_EQ(background->type(), Background::SLOT_BACKGROUND);
  EXPECT_EQ(requestCount("stopGame"), 1u);
  // A long run of virtual time, so a game or award queue still ticking after the exit would send
  // its request.
  advance(40000);
  EXPECT_EQ(requestCount("finishBonusGame"), 0u);
  EXPECT_EQ(requestCount("startBonusGame"), 1u) << "the second award is not played";
}

// ----- awards that cannot open

TEST_F(PlayingScreenTest, AnAwardOfAnUnknownGameOrARefusedGiftStartIsClosedSoTheMachineGoesOn) {
  enter();
  SpinAnswer spin = losing();
  spin.bonusGames = {{"zz", 1}, {"pg", 2}};
  queueSpin(spin);
  // The start answers are matched by order: the success goes to the unknown game, which still
  // cannot open, and the refusal to the gift game.
  queueBonusStart(success());
  queueBonusStart(refusal("No bonus game is waiting on this machine"));
  tap(control("spin"));
  sync();
  advance(kSpinMs);
  EXPECT_FALSE(spinEnabled()) << "the bonus wait";
  EXPECT_EQ(requestCount("startBonusGame"), 0u);
  advance(3000);
  // The unknown game closes at once and the gift game is asked for right after it.
  EXPECT_EQ(requestCount("startBonusGame"), 2u);
  EXPECT_EQ(GameHarness::alerts(),
            std::vector<std::string>{"No bonus game is waiting on this machine"});
  EXPECT_TRUE(screen->bonusGames().empty());
  EXPECT_TRUE(screen->machineContainer()->visible());
  EXPECT_TRUE(spinEnabled()) << "the decision ran after the last award";
  EXPECT_EQ(background->type(), Background::SLOT_BACKGROUND);
}

TEST_F(PlayingScreenTest, AGiftStartThatSucceedsWithoutPicksIsClosedLikeARefusedOne) {
  enter();
  SpinAnswer spin = losing();
  spin.bonusGames = {{"pg", 2}};
  queueSpin(spin);
  queueBonusStart(success());
  // Auto-spin makes the outcome visible: if the award were never closed, no decision would follow,
  // the pause timer would not run and the second spin would not be sent.
  startAutoSpin(MainData::SPIN_X_ROUND, 2);
  advance(kSpinMs + 3000);
  ASSERT_EQ(requestCount("startBonusGame"), 1u);
  EXPECT_FALSE(screen->giftGame());
  EXPECT_TRUE(screen->machineContainer()->visible());
  EXPECT_EQ(background->type(), Background::SLOT_BACKGROUND);
  EXPECT_TRUE(GameHarness::alerts().empty());
  ASSERT_TRUE(screen->continueTimerRunning()) << "the decision ran: auto-spin goes on";
  advance(kPauseMs + kFrameSlackMs);
  EXPECT_EQ(spins(), 2u);
}

}  // namespace
}  // namespace quintara::game::testing
