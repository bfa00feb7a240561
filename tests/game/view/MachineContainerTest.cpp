// The machine container headless with the real art on the virtual clock: a spin's timing, the
// win displays and their endless cycle, the free-spin counter, the layout and what leaving the
// stage stops.
#include "game/view/MachineContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/model/MainData.h"
#include "game/view/slotMachine/slotColumn/SlotColumn.h"
#include "game/view/slotMachine/slotShell/SlotShell.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "support/AllocationCounter.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game {
namespace {

using runtime::Clip;
using runtime::TextField;

constexpr int kBet = 10;

std::shared_ptr<SpinResult> resultOf(std::vector<PayLine> payLines, double winChips,
                                     bool jackpot = false) {
  auto spin = std::make_shared<SpinResult>();
  spin->slots = {{1, 2, 3}, {4, 5, 6}, {0, 1, 2}, {3, 4, 5}, {6, 0, 1}};
  spin->payLines = std::move(payLines);
  spin->winChips = winChips;
  spin->isWinJackpot = jackpot;
  return spin;
}

class MachineContainerTest : public ::testing::Test {
 protected:
  MachineContainerTest() {
    hub.slotsId = 2;
    hub.stageRatio = 1.125;
    hub.realStageWidth = 1280;
    hub.realStageHeight = 720;
    hub.deltaWidth = 200;
    hub.setCurrentBet(kBet);
    hub.userSlots = std::make_shared<UserSlots>();
    hub.userSlots->lines = {0, 1, 2, 3, 4};
    finishTimes.reserve(16);
    machine = std::make_shared<MachineContainer>();
    finished = machine->subscribe(MachineContainer::SPIN_FINISH,
                                  [this](runtime::Event&) { finishTimes.push_back(now()); });
    harness.stage().addChild(machine);
  }

  long long now() { return harness.loop().nowMs(); }
  void advance(long long ms) { harness.advanceMs(ms); }
  void advanceTo(long long at) { advance(at - now()); }

  // Plays a spin whose answer comes at once; returns once spinFinish has been handled.
  void spin(std::shared_ptr<SpinResult> result) {
    machine->startRun();
    hub.setSpinResult(std::move(result));
    machine->showResult();
    const std::size_t before = finishTimes.size();
    harness.loop().advanceUntil([&] { return finishTimes.size() > before; }, runtime::millis(5000));
    ASSERT_GT(finishTimes.size(), before) << "no spinFinish";
  }

  int count(const std::function<bool(const SlotColumn&)>& test) const {
    int n = 0;
    for (int i = 0; i < MachineContainer::COLUMNS; ++i) {
      n += test(machine->column(i)) ? 1 : 0;
    }
    return n;
  }
  int running() const {
    return count([](const SlotColumn& c) { return c.running(); });
  }
  int landed() const {
    return count([](const SlotColumn& c) { return c.resultSet(); });
  }
  // The one column that passes `test` and did not before; -1 when there is not exactly one.
  int newColumn(const std::function<bool(const SlotColumn&)>& test, std::set<int>& seen) const {
    int found = -1;
    for (int i = 0; i < MachineContainer::COLUMNS; ++i) {
      if (test(machine->column(i)) && !seen.contains(i)) {
        if (found >= 0) {
          return -1;
        }
        found = i;
      }
    }
    if (found >= 0) {
      seen.insert(found);
    }
    return found;
  }

  std::vector<int> visibleLines() const {
    std::vector<int> lines;
    for (int n = 0; n < MachineContainer::LINES; ++n) {
      if (machine->lineDrawing(n).visible()) {
        lines.push_back(n);
      }
    }
    return lines;
  }
  // Cell numbers (row x 5 + reel) whose symbol is highlighted.
  std::set<int> twinklingCells() const {
    std::set<int> cells;
    for (int reel = 0; reel < MachineContainer::COLUMNS; ++reel) {
      for (int row = 0; row < MachineContainer::ROWS; ++row) {
        if (machine->column(reel).cellInRow(row).twinkling()) {
          cells.insert(row * 5 + reel);
        }
      }
    }
    return cells;
  }
  testing::GameHarness harness;
  MainData& hub = MainData::getInstance();
  std::shared_ptr<MachineContainer> machine;
  runtime::Subscription finished;
  std::vector<long long> finishTimes;
};

TEST_F(MachineContainerTest, LaysItselfOutCentredBelowTheHeaderOnTheTiersFrame) {
  EXPECT_DOUBLE_EQ(machine->scaleX(), 1.125);
  EXPECT_DOUBLE_EQ(machine->y(), 65 * 1.125);
  // Column i at x = 72 + 165 i, one unit down, and the five reels centred on the screen.
  for (int i = 0; i < MachineContainer::COLUMNS; ++i) {
    EXPECT_DOUBLE_EQ(machine->column(i).x(), 72 + 165 * i);
    EXPECT_DOUBLE_EQ(machine->column(i).y(), 1);
  }
  const runtime::Rect first = machine->column(0).bounds();
  const runtime::Rect last = machine->column(4).bounds();
  EXPECT_NEAR(first.x, 1280 - last.right(), 1e-6);
  EXPECT_NEAR(first.y, (65 + 1) * 1.125, 1e-6);
  auto background = std::dynamic_pointer_cast<Clip>(machine->findDescendant("background"));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->currentLabel(), "noble");
}

// Answer 100 ms after the start: every column has started (the last at 750 ms) before the
// first result, 1800 ms after the answer; the others follow 300 ms apart; spinFinish comes
// 4500 ms after the answer, with every reel still on its symbols.
TEST_F(MachineContainerTest, SpinTimingFromStartToFinish) {
  const long long start = now();
  machine->startRun();
  advance(100);
  const long long answer = now();
  auto result = resultOf({}, 0);
  hub.setSpinResult(result);
  machine->showResult();

  std::set<int> started;
  for (int k = 1; k <= 5; ++k) {
    advanceTo(start + 150 * k - 1);
    EXPECT_EQ(running(), k - 1) << "before start " << k;
    advanceTo(start + 150 * k);
    EXPECT_EQ(running(), k) << "at start " << k;
    EXPECT_GE(newColumn([](const SlotColumn& c) { return c.running(); }, started), 0);
  }
  std::set<int> stopped;
  for (int k = 1; k <= 5; ++k) {
    advanceTo(answer + 1500 + 300 * k - 1);
    EXPECT_EQ(landed(), k - 1) << "before result " << k;
    advanceTo(answer + 1500 + 300 * k);
    EXPECT_EQ(landed(), k) << "at result " << k;
    EXPECT_GE(newColumn([](const SlotColumn& c) { return c.resultSet(); }, stopped), 0);
  }
  EXPECT_EQ(started.size(), 5u);
  EXPECT_EQ(stopped.size(), 5u);

  advanceTo(answer + 4499);
  EXPECT_TRUE(finishTimes.empty());
  advanceTo(answer + 4500);
  ASSERT_EQ(finishTimes, std::vector<long long>{answer + 4500});
  EXPECT_EQ(running(), 0);
  for (int reel = 0; reel < 5; ++reel) {
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(machine->column(reel).cellInRow(row).id(), result->slots[reel][row])
          << "reel " << reel << " row " << row;
    }
  }
  advance(10000);
  EXPECT_EQ(finishTimes.size(), 1u);
}

// The orders are drawn afresh for every start and every stop.
TEST_F(MachineContainerTest, StartAndStopOrdersAreDrawnAnewEachSpin) {
  std::set<std::vector<int>> startOrders;
  int spinsStoppingInTheStartOrder = 0;
  for (int spinNo = 0; spinNo < 8; ++spinNo) {
    const long long start = now();
    machine->startRun();
    hub.setSpinResult(resultOf({}, 0));
    machine->showResult();
    std::set<int> seen;
    std::vector<int> startOrder;
    for (int k = 1; k <= 5; ++k) {
      advanceTo(start + 150 * k);
      startOrder.push_back(newColumn([](const SlotColumn& c) { return c.running(); }, seen));
    }
    seen.clear();
    std::vector<int> stopOrder;
    for (int k = 1; k <= 5; ++k) {
      advanceTo(start + 1500 + 300 * k);
      stopOrder.push_back(newColumn([](const SlotColumn& c) { return c.resultSet(); }, seen));
    }
    ASSERT_EQ(std::set<int>(startOrder.begin(), startOrder.end()).size(), 5u);
    ASSERT_EQ(std::set<int>(stopOrder.begin(), stopOrder.end()).size(), 5u);
    startOrders.insert(startOrder);
    spinsStoppingInTheStartOrder += startOrder == stopOrder ? 1 : 0;
    advanceTo(start + 4500);
  }
  EXPECT_GT(startOrders.size(), 4u);
  EXPECT_LT(spinsStoppingInTheStartOrder, 8);
}

enum class Display { Lines, BigWin, Jackpot };

struct WinCase {
  const char* name;
  double winChips;
  bool jackpot;
  Display expected;
};

void PrintTo(const WinCase& c, std::ostream* os) {
  *os << c.name;
}

class MachineWinDisplayTest : public MachineContainerTest,
                              public ::testing::WithParamInterface<WinCase> {};

// What the playing screen shows at spinFinish; the container chooses the same way by itself
// each time the cycle comes round.
void presentAsThePlayingScreenDoes(MachineContainer& machine, const SpinResult& spin) {
  if (spin.isWinJackpot) {
    machine.showWinJackpot();
  } else if (MachineContainer::isBigWin(spin.winChips, MainData::getInstance().currentBet())) {
    machine.showBigWin();
  } else {
    machine.showAllLine();
  }
}

TEST_P(MachineWinDisplayTest, ShowsTheRightDisplayAndShowsItAgainEachCycle) {
  const WinCase& c = GetParam();
  runtime::Subscription present = machine->subscribe(
      MachineContainer::SPIN_FINISH,
      [this](runtime::Event&) { presentAsThePlayingScreenDoes(*machine, *hub.spinResult()); });
  ASSERT_NO_FATAL_FAILURE(spin(resultOf({{5, {0, 1, 7}}}, c.winChips, c.jackpot)));
  const auto visibleNow = [&] {
    if (machine->jackpotEffect().visible()) {
      return Display::Jackpot;
    }
    return machine->bigWinEffect().visible() ? Display::BigWin : Display::Lines;
  };
  auto amounts = [&](const char* holder) {
    return std::dynamic_pointer_cast<TextField>(
        machine->findPath(std::string(holder) + "/moneyTxt"));
  };
  const char* holder =
      c.expected == Display::Jackpot ? "jackpotMoneyTextEffect" : "moneyTextEffect";

  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    EXPECT_EQ(visibleNow(), c.expected);
    if (c.expected == Display::Lines) {
      EXPECT_EQ(visibleLines(), std::vector<int>{5});
      EXPECT_FALSE(machine->findDescendant("moneyTextEffect")->visible());
      advance(3000 + 1000);
      continue;
    }
    Clip& clip =
        c.expected == Display::Jackpot ? machine->jackpotEffect() : machine->bigWinEffect();
    EXPECT_TRUE(clip.playing());
    EXPECT_TRUE(machine->findDescendant(holder)->visible());
    const long long shownAt = now();
    // The amount counts up from 0 to the win within a second...
    const std::string amount = c.winChips == 800 ? "800" : "5";
    ASSERT_TRUE(harness.loop().advanceUntil([&] { return amounts(holder)->text() == amount; },
                                            runtime::millis(1000)));
    const long long finalAt = now();
    ASSERT_TRUE(
        harness.loop().advanceUntil([&] { return !clip.visible(); }, runtime::millis(5000)));
    // ... and then stays readable at least a second; the display lasts about 3 s (4 s for a
    // jackpot).
    EXPECT_GE(now() - finalAt, 1000);
    EXPECT_NEAR(now() - shownAt, c.expected == Display::Jackpot ? 4000 : 3000, 300);
    // Then the lines, as after any other win, and the cycle comes round to the display again.
    EXPECT_FALSE(machine->findDescendant(holder)->visible());
    EXPECT_EQ(visibleLines(), std::vector<int>{5});
    advance(3000);
    EXPECT_EQ(visibleNow(), Display::Lines);
    advance(1000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wins, MachineWinDisplayTest,
    ::testing::Values(WinCase{"exactly80TimesTheBetPerLine", 800, false, Display::BigWin},
                      WinCase{"79point9TimesTheBetPerLine", 799, false, Display::Lines},
                      WinCase{"jackpotOverBigWin", 800, true, Display::Jackpot},
                      WinCase{"jackpotOfASmallAmount", 5, true, Display::Jackpot}),
    [](const ::testing::TestParamInfo<WinCase>& info) { return std::string(info.param.name); });

// With three winning lines (one of them twice) the cycle is 3000 + 3 x 1000 ms: all lines, each
// line alone with its matched cells highlighted, and again from the top, until the next spin.
TEST_F(MachineContainerTest, LineCycleRepeatsUntilTheNextSpin) {
  runtime::Subscription present = machine->subscribe(
      MachineContainer::SPIN_FINISH, [this](runtime::Event&) { machine->showAllLine(); });
  const std::vector<PayLine> lines{{3, {0, 6, 12}}, {7, {5, 1, 2, 3}}, {3, {0, 6, 12, 8}}};
  ASSERT_NO_FATAL_FAILURE(spin(resultOf(lines, 60)));
  const long long finish = finishTimes.back();
  // The coin burst plays once after a winning spin and goes by itself.
  EXPECT_TRUE(machine->coinBurst().visible());

  for (int cycle = 0; cycle < 3; ++cycle) {
    const long long top = finish + cycle * 6000;
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    advanceTo(top + 2999);
    EXPECT_EQ(visibleLines(), (std::vector<int>{3, 7}));
    EXPECT_TRUE(twinklingCells().empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      advanceTo(top + 3000 + 1000 * static_cast<long long>(i));
      EXPECT_EQ(visibleLines(), std::vector<int>{lines[i].line}) << "line " << i;
      EXPECT_EQ(twinklingCells(), std::set<int>(lines[i].matched.begin(), lines[i].matched.end()))
          << "line " << i;
      advanceTo(top + 3999 + 1000 * static_cast<long long>(i));
      EXPECT_EQ(visibleLines(), std::vector<int>{lines[i].line}) << "line " << i;
    }
  }
  EXPECT_FALSE(machine->coinBurst().visible());
  EXPECT_FALSE(machine->coinBurst().playing());

  machine->startRun();
  EXPECT_TRUE(visibleLines().empty());
  EXPECT_TRUE(twinklingCells().empty());
  advance(8000);
  EXPECT_TRUE(visibleLines().empty());
}

TEST_F(MachineContainerTest, LosingSpinShowsNoLineAndNoCoinBurst) {
  runtime::Subscription present = machine->subscribe(
      MachineContainer::SPIN_FINISH, [this](runtime::Event&) { machine->showAllLine(); });
  const long long answer = now();
  ASSERT_NO_FATAL_FAILURE(spin(resultOf({}, 0)));
  EXPECT_EQ(finishTimes.back(), answer + 4500);
  EXPECT_FALSE(machine->coinBurst().visible());
  for (int step = 0; step < 8; ++step) {
    EXPECT_TRUE(visibleLines().empty());
    advance(1000);
  }
}

TEST_F(MachineContainerTest, StartRunDuringTheBigWinHidesItAndItsAmountAtOnce) {
  runtime::Subscription present = machine->subscribe(
      MachineContainer::SPIN_FINISH, [this](runtime::Event&) { machine->showBigWin(); });
  ASSERT_NO_FATAL_FAILURE(spin(resultOf({{0, {5, 6, 7}}}, 5000)));
  advance(300);
  ASSERT_TRUE(machine->bigWinEffect().visible());
  machine->startRun();
  EXPECT_FALSE(machine->bigWinEffect().visible());
  EXPECT_FALSE(machine->bigWinEffect().playing());
  EXPECT_FALSE(machine->findDescendant("moneyTextEffect")->visible());
  EXPECT_FALSE(machine->coinBurst().visible());
  // The interrupted display does not come back to show the last spin's lines.
  advance(1500);
  EXPECT_TRUE(visibleLines().empty());
}

TEST_F(MachineContainerTest, ChosenLinesShowUntilTheNextSpin) {
  hub.userSlots->lines = {2, 9, 19};
  machine->showAllChoosedLine();
  EXPECT_EQ(visibleLines(), (std::vector<int>{2, 9, 19}));
  hub.userSlots->lines = {4};
  machine->showAllChoosedLine();
  EXPECT_EQ(visibleLines(), std::vector<int>{4});
  machine->startRun();
  EXPECT_TRUE(visibleLines().empty());
}

TEST_F(MachineContainerTest, FreeSpinCounterFollowsTheFreeSpinMode) {
  auto number =
      std::dynamic_pointer_cast<TextField>(machine->findPath("countFreeSpinIcon/freeSpinNumber"));
  ASSERT_NE(number, nullptr);
  EXPECT_FALSE(machine->freeSpinCounter().visible());
  hub.userSlots->freeSpins = 7;
  hub.setIsFreeSpin(true);
  EXPECT_TRUE(machine->freeSpinCounter().visible());
  EXPECT_EQ(number->text(), "7");
  machine->updateFreeSpinNumber(6);
  EXPECT_EQ(number->text(), "6");
  hub.setIsFreeSpin(false);
  EXPECT_FALSE(machine->freeSpinCounter().visible());
}

// Removed in the middle of stopping the reels: no column gets a result afterwards, no
// spinFinish comes and the hub no longer reaches it; removed during the line cycle: the lines
// stay as they were.
TEST_F(MachineContainerTest, LeavingTheStageStopsEveryTimer) {
  machine->startRun();
  hub.setSpinResult(resultOf({{1, {0, 1, 2}}, {2, {10, 11, 12}}}, 40));
  machine->showResult();
  advance(2100);
  const int landedBefore = landed();
  ASSERT_EQ(landedBefore, 2);
  machine->removeFromParent();
  advance(20000);
  EXPECT_EQ(landed(), landedBefore);
  EXPECT_TRUE(finishTimes.empty());
  hub.setIsFreeSpin(true);
  EXPECT_FALSE(machine->freeSpinCounter().visible());
  hub.setIsFreeSpin(false);

  harness.stage().addChild(machine);
  runtime::Subscription present = machine->subscribe(
      MachineContainer::SPIN_FINISH, [this](runtime::Event&) { machine->showAllLine(); });
  ASSERT_NO_FATAL_FAILURE(spin(resultOf({{1, {0, 1, 2}}, {2, {10, 11, 12}}}, 40)));
  advance(3000);
  ASSERT_EQ(visibleLines(), std::vector<int>{1});
  machine->removeFromParent();
  advance(20000);
  EXPECT_EQ(visibleLines(), std::vector<int>{1});
  EXPECT_EQ(machine->lineIndexToShow(), 1);
}

// A losing spin once the reels are warm: the machine's own work from startRun to spinFinish
// (start ticks, reel steps, stop ticks, frames) allocates nothing. The answer is stored on the hub
// beforehand: decoding it is the protocol client's work.
TEST_F(MachineContainerTest, SteadySpinAllocatesNothing) {
  ASSERT_NO_FATAL_FAILURE(spin(resultOf({}, 0)));
  hub.setSpinResult(resultOf({}, 0));
  advance(100);
  long allocations = 0;
  {
    test::AllocationCounter counter;
    machine->startRun();
    advance(1000);
    machine->showResult();
    advance(4500);
    allocations = counter.count();
  }
  EXPECT_EQ(finishTimes.size(), 2u);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace quintara::game
