// The bottom bar with the real art: the bet steps, max lines, the balance check of spin and
// auto-spin, the auto-spin display and its stop button, free-spin mode, the last win, the
// pay-line window and the free spins left over from an earlier visit.
#include "game/view/BottomBar.h"

#include <gtest/gtest.h>

#include "art/sound/SoundArt.h"
#include "game/sound/SoundLib.h"
#include "game/sound/SoundManager.h"
#include "game/supportClass/SupportClass.h"
#include "game/view/button/MobileButton.h"
#include "game/view/window/FreeSpinWindow.h"
#include "game/view/window/PayLinesWindow.h"
#include "runtime/TextField.h"
#include "tests/game/view/BarTestSupport.h"

namespace quintara::game::testing {
namespace {

using runtime::TextField;

// Line indices start at zero, so linesUpTo(3) gives 0, 1, 2 and linesUpTo(20) ends at 19. A count
// of zero or less gives an empty list.
std::vector<int> linesUpTo(int count) {
  std::vector<int> lines;
  for (int i = 0; i < count; ++i) {
    lines.push_back(i);
  }
  return lines;
}

class BottomBarTest : public ::testing::Test {
 protected:
  // The platform member is built before this body runs, so the stage is there to take the bar.
  // Index 0 puts the bar beneath whatever the stage already holds.
  BottomBarTest() {
    bar = std::make_shared<BottomBar>();
    bar->resize();
    platform.harness.stage().addChildAt(bar, 0);
  }

  // GoogleTest's ASSERT macros need a function returning void, so a failed lookup is recorded with
  // EXPECT and null is returned. Callers dereference the result at once, so the name has to be a
  // MobileButton directly under the content node.
  std::shared_ptr<MobileButton> button(std::string_view name) const {
    auto found = std::dynamic_pointer_cast<MobileButton>(bar->contentNode()->childByName(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // A path such as "bet/betText" descends through named children. A missing field comes back as a
  // marker like "<no bet/betText>", so the comparison fails with the path in its message instead
  // of dereferencing null.
  std::string text(std::string_view path) const {
    auto field = std::dynamic_pointer_cast<TextField>(bar->contentNode()->findPath(path));
    return field ? field->text() : "<no " + std::string(path) + ">";
  }
  // Reads the node's own visible flag. The name must be a direct child of the content node,
  // because the result is dereferenced straight away.
  bool shown(std::string_view name) const {
    return bar->contentNode()->childByName(name)->visible();
  }
  // The enabled state of the five controls that enableSpin drives.
  std::vector<bool> controls() const {
    std::vector<bool> states;
    for (const char* name : {"spin", "autoSpin", "bet", "lines", "maxLines"}) {
      states.push_back(button(name)->enable());
    }
    return states;
  }
  // The size 5 matches the list of names in controls(). The two have to change together, since
  // vectors of different length never compare equal.
  static std::vector<bool> all(bool value) { return std::vector<bool>(5, value); }

  // Members are built in this order and destroyed in reverse, so the platform outlives the
  // fixture's hold on the bar.
  BarPlatform platform;
  MainData& hub = MainData::getInstance();
  std::shared_ptr<BottomBar> bar;
};

// ----- bet, lines, max lines

struct BetCase {
  int bet;
  int expected;
};

// BottomBarTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class BottomBarBet : public BottomBarTest, public ::testing::WithParamInterface<BetCase> {};

TEST_P(BottomBarBet, MovesToTheNextStepWrappingAfterTheLastAndKeepsABetOffTheSteps) {
  const BetCase& c = GetParam();
  BarPlatform::setMachine({10, 50, 100}, c.bet, linesUpTo(20), 1e6);
  // setMachine only fills the hub. This call announces the data, and the bar writes its texts on
  // that announcement.
  hub.setGetSlotsInfoSuccess(true);
  platform.tap(*button("bet"));
  // With steps 10, 50, 100, a bet of 100 wraps to 10 and the total over 20 lines becomes 200. A
  // bet of 25 is not a step, so the tap leaves it at 25 and the total at 500.
  EXPECT_EQ(hub.currentBet(), c.expected);
  EXPECT_EQ(text("bet/betText"), std::to_string(c.expected));
  EXPECT_EQ(text("totalBetTxt"), SupportClass::formatNumber(c.expected * 20.0));
}

// The starting bet names each case, so it must differ between cases: GoogleTest refuses duplicate
// names within a suite.
INSTANTIATE_TEST_SUITE_P(Steps, BottomBarBet,
                         ::testing::Values(BetCase{100, 10}, BetCase{50, 100}, BetCase{10, 50},
                                           BetCase{25, 25}),
                         [](const auto& info) { return "bet" + std::to_string(info.param.bet); });

TEST_F(BottomBarTest, MachineInformationShowsBetLinesAndTotalAndABetFromTheServerOnlyTheTotal) {
  // The chosen lines have gaps, so the expected "3" can only be their number and not the highest
  // index. The total is 3 x 1000 = 3,000.
  BarPlatform::setMachine({1000, 2000}, 1000, {0, 3, 7}, 1e6);
  hub.setGetSlotsInfoSuccess(true);
  EXPECT_EQ(text("bet/betText"), "1,000");
  EXPECT_EQ(text("lines/linesText"), "3");
  EXPECT_EQ(text("totalBetTxt"), "3,000");

  // A bet set directly on the hub refreshes the total alone: 3 x 2000 = 6,000, while the button
  // keeps 1,000 from the last machine information.
  hub.setCurrentBet(2000);
  EXPECT_EQ(text("bet/betText"), "1,000");
  EXPECT_EQ(text("totalBetTxt"), "6,000");
}

TEST_F(BottomBarTest, MaxLinesChoosesAllTwentyLinesAndTellsTheScreen) {
  // Starting from two lines at 25 makes the change visible: the total goes from 50 to 20 x 25 =
  // 500.
  BarPlatform::setMachine({25, 50}, 25, {4, 9}, 1e6);
  hub.setGetSlotsInfoSuccess(true);
  EventLog log(*bar, {BottomBar::MAX_LINE_BUTTON_CLICK});
  platform.tap(*button("maxLines"));
  EXPECT_EQ(hub.userSlots->lines, linesUpTo(20));
  EXPECT_EQ(text("lines/linesText"), "20");
  EXPECT_EQ(text("totalBetTxt"), "500");
  // The literal pins the string behind MAX_LINE_BUTTON_CLICK, so a changed value fails here even
  // if the constant keeps its name.
  EXPECT_EQ(log.names, std::vector<std::string>{"maxLineButtonClick"});
}

TEST_F(BottomBarTest, LinesButtonOpensThePayLineWindowWhoseCloseIsPassedOn) {
  BarPlatform::setMachine({10}, 10, linesUpTo(20), 1e6);
  hub.setGetSlotsInfoSuccess(true);
  EventLog log(*bar, {BottomBar::UPDATE_LINES});
  platform.tap(*button("lines"));
  std::shared_ptr<PayLinesWindow> window;
  // The window is found by its type, because the layer can hold other children too, such as an
  // overlay.
  for (const auto& child : WindowLayer::getInstance()->children()) {
    if (auto found = std::dynamic_pointer_cast<PayLinesWindow>(child)) {
      window = found;
    }
  }
  ASSERT_NE(window, nullptr);
  // Clearing still leaves one line chosen, so after OK the button shows "1" and the total is 1 x
  // 10 = 10.
  platform.tap(*window->contentNode()->childByName("clearAllButton"));
  platform.tap(*window->contentNode()->childByName("okButton"));
  // The log listens on the bar, not on the window, so this entry shows that the bar sends its own
  // event when the window closes.
  EXPECT_EQ(log.names, std::vector<std::string>{"updateLine"});
  EXPECT_EQ(text("lines/linesText"), "1");
  EXPECT_EQ(text("totalBetTxt"), "10");
  EXPECT_EQ(window->parent(), nullptr);
}

// ----- the balance check

struct BalanceCase {
  const char* control;
  double shortBy;  // chips below the total bet
  bool starts;
};

class BottomBarBalance : public BottomBarTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(BottomBarBalance, AllowsABalanceEqualToTheTotalBetAndRefusesOneChipLess) {
  const BalanceCase& c = GetParam();
  // In round mode a started auto-spin shows the counter, which gives the check for a hidden
  // counter after a refusal its meaning.
  hub.autoSpinMode = MainData::SPIN_X_ROUND;
  // The total bet is 20 x 15 lines = 300, so the balance is either exactly 300 or 299.
  BarPlatform::setMachine({10, 20}, 20, linesUpTo(15), 300 - c.shortBy);
  EventLog log(*bar, {BottomBar::SPIN_BUTTON_CLICK, BottomBar::AUTO_SPIN_BUTTON_CLICK});
  platform.tap(*button(c.control));

  if (c.starts) {
    EXPECT_TRUE(GameHarness::alerts().empty());
    // Auto-spin sends its own event before the spin event, so the last entry is the one that both
    // controls have in common.
    EXPECT_EQ(log.names.back(), "spinButtonClick");
    EXPECT_EQ(controls(), all(false));
  } else {
    EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Not enough money to spin !!"});
    EXPECT_TRUE(log.names.empty());
    // A refusal has to leave the bar as it was, with the controls enabled and auto-spin off, so
    // that the player can lower the bet and try again.
    EXPECT_EQ(controls(), all(true));
    EXPECT_FALSE(shown("stopAutoButton"));
    EXPECT_FALSE(shown("countSpinIcon"));
    EXPECT_FALSE(hub.isAutoSpin);
  }
}

// The generated suffixes are, for example, "spinEqual" and "autoSpinOneChipShort". They are built
// from letters alone, as GoogleTest accepts only alphanumeric characters and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Balance, BottomBarBalance,
    ::testing::Values(BalanceCase{"spin", 0, true}, BalanceCase{"spin", 1, false},
                      BalanceCase{"autoSpin", 0, true}, BalanceCase{"autoSpin", 1, false}),
    [](const auto& info) {
      return std::string(info.param.control) + (info.param.shortBy == 0 ? "Equal" : "OneChipShort");
    });

TEST_F(BottomBarTest, ControlsPressedBeforeTheMachineInformationDoNothing) {
  // A large balance rules out a shortage of chips as the reason why nothing starts. What is absent
  // is the machine information, as setMachine is not called.
  hub.myInfo()->chips = 1e6;
  EventLog log(*bar, {BottomBar::SPIN_BUTTON_CLICK, BottomBar::AUTO_SPIN_BUTTON_CLICK,
                      BottomBar::MAX_LINE_BUTTON_CLICK});
  for (const char* name : {"spin", "autoSpin", "bet", "lines", "maxLines"}) {
    platform.tap(*button(name));
  }
  EXPECT_TRUE(log.names.empty());
  EXPECT_EQ(WindowLayer::getInstance()->numChildren(), 0u);
  EXPECT_EQ(controls(), all(true));
}

// ----- auto-spin and its stop button

TEST_F(BottomBarTest, AutoSpinByRoundsCountsDownAndSwitchesItselfOffAtZero) {
  hub.autoSpinMode = MainData::SPIN_X_ROUND;
  // Mode and round value have to be in the hub before the tap, because the press loads the counter
  // from them.
  hub.autoSpinRoundValue = 10;
  BarPlatform::setMachine({10}, 10, linesUpTo(20), 1e6);
  EventLog log(*bar, {BottomBar::SPIN_BUTTON_CLICK, BottomBar::AUTO_SPIN_BUTTON_CLICK});
  platform.tap(*button("autoSpin"));

  // The order matters to listeners: auto-spin is announced before its first spin is requested.
  EXPECT_EQ(log.names, (std::vector<std::string>{"autoSpinButtonClick", "spinButtonClick"}));
  EXPECT_TRUE(hub.isAutoSpin);
  EXPECT_TRUE(bar->isAutoSpin());
  EXPECT_TRUE(shown("stopAutoButton"));
  EXPECT_FALSE(shown("autoSpin"));
  EXPECT_TRUE(shown("countSpinIcon"));
  EXPECT_EQ(text("countSpinIcon/autoSpinDes"), "Round");
  EXPECT_EQ(text("countSpinIcon/countSpin"), "10");
  EXPECT_EQ(controls(), all(false));
  // The stop button is not among the five controls, and it must stay usable while they are
  // disabled, or a running auto-spin could not be ended by hand.
  EXPECT_TRUE(button("stopAutoButton")->enable());

  // The test plays the screen's part by lowering the count itself. Values from 9 down to 1 only
  // change the text, and auto-spin stays on.
  for (int left = 9; left >= 1; --left) {
    hub.setCountSpinRound(left);
    EXPECT_EQ(text("countSpinIcon/countSpin"), std::to_string(left));
    EXPECT_TRUE(shown("stopAutoButton"));
  }
  // Reaching zero ends auto-spin without a press on stop: the hub's flag is cleared and the
  // autoSpin button takes its place back from the stop button.
  hub.setCountSpinRound(0);
  EXPECT_EQ(text("countSpinIcon/countSpin"), "0");
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_FALSE(shown("stopAutoButton"));
  EXPECT_FALSE(shown("countSpinIcon"));
  EXPECT_TRUE(shown("autoSpin"));
  // The screen enables the controls when its cycle reaches idle.
  EXPECT_EQ(controls(), all(false));
  bar->setEnableSpin(true);
  EXPECT_EQ(controls(), all(true));
}

TEST_F(BottomBarTest, AutoSpinByLosingSpinsShowsLoseAndItsValue) {
  hub.autoSpinMode = MainData::SPIN_X_LOSE;
  hub.autoSpinLoseValue = 15;
  BarPlatform::setMachine({10}, 10, linesUpTo(20), 1e6);
  platform.tap(*button("autoSpin"));
  EXPECT_EQ(text("countSpinIcon/autoSpinDes"), "Lose");
  EXPECT_EQ(text("countSpinIcon/countSpin"), "15");
  // Only the counter of the chosen mode is loaded: 15 losing spins, while the round counter stays
  // at 0.
  EXPECT_EQ(hub.countSpinLose(), 15);
  EXPECT_EQ(hub.countSpinRound(), 0);
}

TEST_F(BottomBarTest, StopEndsAutoSpinUntilStopAndLeavesTheControlsToTheScreen) {
  hub.autoSpinMode = MainData::SPIN_UNTIL_STOP;
  BarPlatform::setMachine({10}, 10, linesUpTo(20), 1e6);
  platform.tap(*button("autoSpin"));
  EXPECT_TRUE(shown("stopAutoButton"));
  // Auto-spin until stop has no number to count down, so the stop button appears without the
  // counter.
  EXPECT_FALSE(shown("countSpinIcon"));
  EXPECT_EQ(controls(), all(false));

  // The log is created after auto-spin has started, so that start's spin event is not in it and an
  // empty log means that stopping requested no spin.
  EventLog log(*bar, {BottomBar::SPIN_BUTTON_CLICK});
  platform.tap(*button("stopAutoButton"));
  EXPECT_TRUE(log.names.empty());
  EXPECT_FALSE(hub.isAutoSpin);
  EXPECT_FALSE(shown("stopAutoButton"));
  EXPECT_TRUE(shown("autoSpin"));
  EXPECT_EQ(controls(), all(false));
  bar->setEnableSpin(true);
  EXPECT_EQ(controls(), all(true));
  // The button look follows: disabled buttons show "disable", enabled ones frame 1.
  EXPECT_EQ(button("spin")->currentFrame(), 1);
}

TEST_F(BottomBarTest, AnAutoSpinPressStartsFromACleanCounter) {
  hub.autoSpinMode = MainData::SPIN_X_ROUND;
  hub.autoSpinRoundValue = 5;
  BarPlatform::setMachine({10}, 10, linesUpTo(20), 1e6);
  // A losing-spin count of 3 is left in the hub although the mode is by rounds. The counter shows
  // it, as it follows either count when that is set.
  hub.setCountSpinLose(3);
  EXPECT_EQ(text("countSpinIcon/countSpin"), "3");
  std::vector<int> seen;
  runtime::Subscription watch = hub.subscribe(MainData::UPDATE_COUNT_SPIN_LOSE,
                                              [&](auto&) { seen.push_back(hub.countSpinLose()); });
  platform.tap(*button("autoSpin"));
  // The value is read inside the callback, so this proves that the press announced the reset to 0
  // exactly once. The round counter is then loaded with 5.
  EXPECT_EQ(seen, std::vector<int>{0});
  EXPECT_EQ(hub.countSpinRound(), 5);
}

TEST_F(BottomBarTest, FreeSpinModeDisablesTheStopButtonAndStartsTheFirstFreeSpin) {
  hub.autoSpinMode = MainData::SPIN_UNTIL_STOP;
  BarPlatform::setMachine({10}, 10, linesUpTo(20), 1e6);
  platform.tap(*button("autoSpin"));
  // Auto-spin is already running when this log starts, so the single spin event expected below
  // comes from entering free-spin mode.
  EventLog log(*bar, {BottomBar::SPIN_BUTTON_CLICK});
  std::vector<bool> freeSpinEvents;
  runtime::Subscription watch = hub.subscribe(MainData::CHANGE_FREE_SPIN_STATUS, [&](auto&) {
    freeSpinEvents.push_back(hub.isFreeSpin());
  });

  bar->setIsFreeSpin(true);
  EXPECT_EQ(log.names, std::vector<std::string>{"spinButtonClick"});
  EXPECT_FALSE(button("stopAutoButton")->enable());
  EXPECT_EQ(controls(), all(false));
  // A tap on the disabled stop button must change nothing: auto-spin is still on during the free
  // spins.
  platform.tap(*button("stopAutoButton"));
  EXPECT_TRUE(hub.isAutoSpin);

  // Leaving free-spin mode enables the five controls and the stop button although auto-spin is
  // still on, and the next tap on stop ends it.
  bar->setIsFreeSpin(false);
  EXPECT_EQ(freeSpinEvents, (std::vector<bool>{true, false}));
  EXPECT_TRUE(button("stopAutoButton")->enable());
  EXPECT_EQ(controls(), all(true));
  platform.tap(*button("stopAutoButton"));
  EXPECT_FALSE(hub.isAutoSpin);
}

// ----- free spins left over from an earlier visit

TEST_F(BottomBarTest, FreeSpinsLeftOverOpenTheirWindowAndATapStartsFreeSpinMode) {
  // The balance is 0, so the spin requested after the tap shows that a free spin does not need
  // chips for the total bet.
  BarPlatform::setMachine({10}, 10, linesUpTo(20), 0);
  hub.userSlots->freeSpins = 1;
  // Totals left from earlier free spins. Opening the window has to clear both, or the new round
  // would start from 4 spins and 900 chips.
  hub.countFreeSpin = 4;
  hub.countWinChips = 900;
  EventLog log(*bar, {BottomBar::SPIN_BUTTON_CLICK});
  hub.setHaveFreeSpin(true);
  EXPECT_EQ(hub.countFreeSpin, 0);
  EXPECT_EQ(hub.countWinChips, 0);
  ASSERT_EQ(WindowLayer::getInstance()->numChildren(), 2u);  // overlay and window
  auto window = std::dynamic_pointer_cast<FreeSpinWindow>(WindowLayer::getInstance()->childAt(1));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(
      std::dynamic_pointer_cast<TextField>(window->contentNode()->childByName("freeSpinNumberTxt"))
          ->text(),
      "You have 1 free spins remaining");

  platform.tap(*window);
  EXPECT_TRUE(bar->isFreeSpin());
  EXPECT_TRUE(hub.isFreeSpin());
  EXPECT_EQ(log.names, std::vector<std::string>{"spinButtonClick"});
  EXPECT_EQ(WindowLayer::getInstance()->numChildren(), 0u);
}

// ----- the hub while off the stage

// A bar off the stage (a machine screen left for the lobby) hears nothing from the hub: no
// texts change, no counter, no window of free spins; back on the stage it listens again.
TEST_F(BottomBarTest, HearsTheHubOnlyWhileOnTheStage) {
  BarPlatform::setMachine({10, 20}, 10, linesUpTo(5), 1e6);
  hub.setGetSlotsInfoSuccess(true);
  ASSERT_EQ(text("totalBetTxt"), "50");
  // The counter's initial text is read rather than assumed, since the check below only needs it to
  // stay unchanged.
  const std::string counter = text("countSpinIcon/countSpin");
  // The fixture's pointer keeps the bar alive off the stage, so its texts can still be read.
  bar->removeFromParent();

  BarPlatform::setMachine({10, 20}, 20, linesUpTo(20), 1e6);
  // Free spins are left over here, so setHaveFreeSpin below would open their window if the bar
  // were still listening.
  hub.userSlots->freeSpins = 4;
  hub.setGetSlotsInfoSuccess(true);
  hub.setHaveFreeSpin(true);
  hub.setCurrentBet(20);
  hub.setCountSpinRound(3);
  hub.setCountSpinLose(2);
  EXPECT_EQ(text("bet/betText"), "10");
  EXPECT_EQ(text("lines/linesText"), "5");
  EXPECT_EQ(text("totalBetTxt"), "50");
  EXPECT_EQ(text("countSpinIcon/countSpin"), counter);
  EXPECT_EQ(WindowLayer::getInstance()->numChildren(), 0u);

  platform.harness.stage().addChildAt(bar, 0);
  // The announcement is repeated after the return, so the test does not rely on the bar catching
  // up by itself. The texts now follow the second machine: 20 x 20 lines = 400.
  hub.setGetSlotsInfoSuccess(true);
  EXPECT_EQ(text("bet/betText"), "20");
  EXPECT_EQ(text("totalBetTxt"), "400");
  hub.setCountSpinRound(3);
  EXPECT_EQ(text("countSpinIcon/countSpin"), "3");
}

// ----- the last win

struct LastWinCase {
  double amount;
  const char* sound;  // none when empty
};

class BottomBarLastWin : public BottomBarTest, public ::testing::WithParamInterface<LastWinCase> {};

TEST_P(BottomBarLastWin, CountsUpFromZeroWithTheBigWinSoundOnlyAboveEightyTimesTheBet) {
  const LastWinCase& c = GetParam();
  // The sounds are registered before the first win, because the test identifies a started sound by
  // its id.
  SoundLib::registerAll(SoundManager::getInstance(), art::synthesiseSounds());
  BarPlatform::setMachine({10}, 10, linesUpTo(20), 1e6);
  // A first win of 5 leaves a text other than "0", so the "0" expected after the next call proves
  // that counting restarts. The wait lets this count finish, and its sound is already included in
  // the number taken next.
  bar->setLastWin(5);
  platform.harness.advanceMs(1100);
  const std::size_t before = platform.harness.runtime().soundStarts().starts().size();

  bar->setLastWin(c.amount);
  EXPECT_EQ(text("lastWinTxt"), "0");
  const auto& starts = platform.harness.runtime().soundStarts().starts();
  if (std::string(c.sound).empty()) {
    EXPECT_EQ(starts.size(), before);
  } else {
    ASSERT_EQ(starts.size(), before + 1);
    EXPECT_EQ(starts.back().id, c.sound);
  }
  platform.harness.advanceMs(1100);
  EXPECT_EQ(text("lastWinTxt"), SupportClass::formatNumber(std::max(c.amount, 0.0)));
}

// The limit is 80 times the bet of 10, not the total bet of 200: 800 still gets the normal sound
// and 810 the big one. Measured against the total, the limit would be 16,000 and 12345 would count
// as normal.
INSTANTIATE_TEST_SUITE_P(Wins, BottomBarLastWin,
                         ::testing::Values(LastWinCase{0, ""}, LastWinCase{800, "normalWinSound"},
                                           LastWinCase{810, "bigWinSound"},
                                           LastWinCase{12345, "bigWinSound"},
                                           LastWinCase{30, "normalWinSound"}),
                         [](const auto& info) {
                           // The cast drops any fraction, so the amounts need different whole
                           // parts to give different test names.
                           return "win" + std::to_string(static_cast<int>(info.param.amount));
                         });

}  // namespace
}  // namespace quintara::game::testing
