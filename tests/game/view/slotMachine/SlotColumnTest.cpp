// A reel column on the virtual clock: its start-up arrangement and theme, the acceleration in
// fixed 33 ms steps at any frame rate, the landing on the given symbols from any phase with two
// rebounds and one stop sound, the highlight of rows, and the timing the machine relies on.
#include "game/view/slotMachine/slotColumn/SlotColumn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "game/model/MainData.h"
#include "game/view/slotMachine/slotShell/SlotShell.h"
#include "runtime/Clip.h"
#include "tests/game/view/slotMachine/ReelTestSupport.h"

namespace quintara::game {
namespace {

constexpr int kStep = 33;

class SlotColumnTest : public ::testing::Test {
 protected:
  std::shared_ptr<SlotColumn> makeColumn() {
    auto column = std::make_shared<SlotColumn>();
    reels.h.stage().addChild(column);
    return column;
  }
  // With 1 ms frames, every step of a reel started now falls on a whole 33 ms from now.
  void steps(int n) { reels.advanceMs(static_cast<std::int64_t>(kStep) * n); }

  // The ring read from the top cell down: neighbours exactly one row apart.
  static void expectRing(const SlotColumn& column) {
    const double top = column.cell(column.topSlotIndex()).y();
    for (int k = 0; k < SlotColumn::CELL_COUNT; ++k) {
      EXPECT_DOUBLE_EQ(column.cell((column.topSlotIndex() + k) % 4).y(), top + 157 * k);
    }
    EXPECT_EQ(column.bottomSlotIndex(), (column.topSlotIndex() + 3) % 4);
  }

  testing::ReelHarness reels;
};

TEST_F(SlotColumnTest, StartsWithFourRandomCellsARowApartBehindAThreeRowWindow) {
  struct Case {
    int slotsId;
    std::string_view set;
  };
  for (const Case& c : {Case{1, "zSlotAll"}, Case{2, "zSlotAllNoble"}, Case{3, "zSlotAllRoyal"},
                        Case{0, "zSlotAll"}}) {
    MainData::getInstance().slotsId = c.slotsId;
    auto column = makeColumn();
    EXPECT_EQ(column->clipRect(), (runtime::Rect{0, 0, 154, 471}));
    EXPECT_EQ(column->topSlotIndex(), 0);
    EXPECT_EQ(column->bottomSlotIndex(), 3);
    EXPECT_EQ(column->stopIndex(), 0);
    EXPECT_FALSE(column->running());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(column->cell(i).y(), 157.0 * i);
      EXPECT_GE(column->cell(i).id(), 0);
      EXPECT_LE(column->cell(i).id(), 6);
      EXPECT_EQ(column->cell(i).symbolClip().name(), c.set) << c.slotsId;
    }
  }
}

TEST_F(SlotColumnTest, AcceleratesFiveUnitsAStepToFullSpeedOnTheTenthStep) {
  reels.useFrameRate(1000);
  auto column = makeColumn();
  column->startRun();
  EXPECT_TRUE(column->running());
  double distance = 0;
  for (int step = 1; step <= 14; ++step) {
    steps(1);
    const double speed = std::min(5.0 * step, 50.0);
    distance += speed;
    EXPECT_EQ(column->speed(), speed) << "step " << step;
    expectRing(*column);
    if (distance < 471) {  // cell 0 has not wrapped yet
      EXPECT_EQ(column->cell(0).y(), distance) << "step " << step;
    }
  }
}

TEST_F(SlotColumnTest, AHundredMillisecondFrameRunsThreeSteps) {
  reels.useFrameRate(10);
  auto column = makeColumn();
  column->startRun();
  reels.advanceMs(100);
  EXPECT_EQ(column->speed(), 15);
  EXPECT_EQ(column->cell(0).y(), 5 + 10 + 15);
  reels.advanceMs(100);
  EXPECT_EQ(column->speed(), 30);
  EXPECT_EQ(column->cell(0).y(), 5 + 10 + 15 + 20 + 25 + 30);
}

TEST_F(SlotColumnTest, TheReelCoversTheSameGroundPerStepAtAnyFrameRate) {
  struct Place {
    double speed;
    int top;
    double topY;
  };
  std::vector<Place> places;
  for (const double fps : {1000.0, 50.0, 25.0, 10.0}) {
    reels.useFrameRate(fps);
    auto column = makeColumn();
    column->startRun();
    reels.advanceMs(1000);  // 30 steps at every rate
    places.push_back(
        {column->speed(), column->topSlotIndex(), column->cell(column->topSlotIndex()).y()});
    column->removeFromParent();
  }
  for (const Place& p : places) {
    EXPECT_EQ(p.speed, places[0].speed);
    EXPECT_EQ(p.top, places[0].top);
    EXPECT_EQ(p.topY, places[0].topY);
  }
}

class SlotColumnLandingTest : public SlotColumnTest, public ::testing::WithParamInterface<int> {};

TEST_P(SlotColumnLandingTest, LandsOnTheGivenSymbolsWithTwoReboundsAndOneStopSound) {
  const int delayMs = GetParam();
  reels.useFrameRate(1000);
  auto column = makeColumn();
  const std::int64_t start = reels.nowMs();
  column->startRun();
  reels.advanceMs(delayMs);
  const int soundsBefore = reels.stopSounds();
  const std::array<int, 3> result{6, 0, 3};
  column->setResult(result);

  // Step by step from the next step on: the speed turns upward at each rebound; the stop cell
  // rises above its row and falls back.
  const std::int64_t firstStep = start + kStep * (delayMs / kStep + 1);
  reels.advanceMs(firstStep - reels.nowMs());
  EXPECT_EQ(column->contacts(), 1);  // the very next step makes contact
  EXPECT_EQ(reels.stopSounds(), soundsBefore + 1);
  int stepsTaken = 1;
  int rebounds = 1;  // the first contact bounced the reel up
  double previousSpeed = column->speed();
  std::vector<double> peaks{0};
  while (column->running() && stepsTaken < 40) {
    steps(1);
    ++stepsTaken;
    const double y = column->cell(column->stopIndex()).y();
    if (previousSpeed >= 0 && column->speed() < 0 && column->running()) {
      ++rebounds;
      peaks.push_back(0);
    }
    peaks.back() = std::min(peaks.back(), y);
    previousSpeed = column->speed();
  }

  EXPECT_EQ(stepsTaken, 22);  // still on the 22nd step, about 726 ms after the result
  EXPECT_FALSE(column->running());
  EXPECT_EQ(column->contacts(), 3);
  EXPECT_EQ(rebounds, 2);
  ASSERT_EQ(peaks.size(), 2u);
  EXPECT_DOUBLE_EQ(peaks[0], -38.5);
  EXPECT_DOUBLE_EQ(peaks[1], -11);
  EXPECT_EQ(reels.stopSounds(), soundsBefore + 1);  // never on the rebounds' contacts
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(column->cellInRow(row).id(), result[static_cast<std::size_t>(row)]) << row;
    EXPECT_EQ(column->cellInRow(row).y(), 157.0 * row);
  }
  EXPECT_EQ(column->cell((column->stopIndex() + 3) % 4).y(), 471);  // hidden below
  steps(10);
  EXPECT_EQ(column->cellInRow(0).y(), 0);  // and stays
}

// Right at the start, accelerating, just at full speed, and spinning at several phases of the
// ring (whole steps and between steps).
INSTANTIATE_TEST_SUITE_P(Phases, SlotColumnLandingTest,
                         ::testing::Values(0, 20, 99, 200, 330, 345, 1000, 1517, 2345, 4000));

TEST_F(SlotColumnTest, EachSpinStartsFromTheLastStopAndPlaysOneStopSound) {
  reels.useFrameRate(1000);
  auto column = makeColumn();
  column->startRun();
  EXPECT_EQ(column->topSlotIndex(), 0);
  EXPECT_EQ(column->bottomSlotIndex(), 3);
  reels.advanceMs(700);
  column->setResult({1, 2, 3});
  reels.advanceMs(800);
  ASSERT_FALSE(column->running());
  const int stop = column->stopIndex();

  SoundManager::getInstance().setIsSoundOn(false);
  column->startRun();
  EXPECT_EQ(column->topSlotIndex(), stop);
  EXPECT_EQ(column->bottomSlotIndex(), (stop + 3) % 4);
  EXPECT_EQ(column->contacts(), 0);
  EXPECT_FALSE(column->resultSet());
  reels.advanceMs(1234);
  column->setResult({5, 5, 4});
  reels.advanceMs(800);
  EXPECT_FALSE(column->running());
  EXPECT_EQ(column->cellInRow(0).id(), 5);
  EXPECT_EQ(column->cellInRow(2).id(), 4);
  EXPECT_EQ(reels.stopSounds(), 2);
  // With the sound switched off the reel's stop is silent.
  EXPECT_EQ(reels.h.runtime().soundStarts().starts().back().volume, 0.0);
}

TEST_F(SlotColumnTest, HighlightsTheCellOfARowAfterTheStopAndNeverTheHiddenOne) {
  reels.useFrameRate(1000);
  auto column = makeColumn();
  column->startRun();
  reels.advanceMs(900);
  column->setResult({2, 4, 6});
  reels.advanceMs(800);
  const int hidden = (column->stopIndex() + 3) % 4;

  column->showTwinkle(0);
  EXPECT_TRUE(column->cellInRow(0).twinkling());
  EXPECT_FALSE(column->cellInRow(1).twinkling());
  column->showTwinkle(2);
  EXPECT_TRUE(column->cellInRow(2).twinkling());
  column->showTwinkle(3);  // not a row
  column->showTwinkle(-1);
  EXPECT_FALSE(column->cell(hidden).twinkling());
  EXPECT_FALSE(column->cellInRow(1).twinkling());
  reels.advanceMs(50);
  EXPECT_GT(column->cellInRow(0).symbolClip().currentFrame(), 1);

  column->hideAllTwinkle();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(column->cell(i).twinkling()) << i;
    EXPECT_EQ(column->cell(i).symbolClip().currentFrame(), 1);
  }
}

TEST_F(SlotColumnTest, LeavingTheStageStopsTheReel) {
  reels.useFrameRate(1000);
  auto column = makeColumn();
  column->startRun();
  reels.advanceMs(500);
  column->removeFromParent();
  EXPECT_FALSE(column->running());
  const double y = column->cell(0).y();
  reels.advanceMs(500);
  EXPECT_EQ(column->cell(0).y(), y);
}

// What the machine container builds on: five reels started 150 ms apart, given their results
// 300 ms apart from 1800 ms after an answer that came 100 ms into the spin, are all at rest on
// their symbols, each after exactly one stop sound, well before the spin's end 4500 ms after
// the answer.
TEST_F(SlotColumnTest, FiveReelsStartedAndStoppedOnTheMachinesTimingAllRestBeforeTheSpinEnds) {
  reels.useFrameRate(60);
  std::array<std::shared_ptr<SlotColumn>, 5> columns;
  for (auto& column : columns) {
    column = makeColumn();
  }
  const std::int64_t spin = reels.nowMs();
  const std::array<int, 5> startOrder{3, 0, 4, 1, 2};
  const std::array<int, 5> stopOrder{1, 4, 0, 2, 3};
  const std::array<std::array<int, 3>, 5> slots{
      {{0, 1, 2}, {3, 4, 5}, {6, 0, 1}, {2, 3, 4}, {5, 6, 0}}};
  auto& loop = reels.h.loop();
  for (int i = 0; i < 5; ++i) {
    loop.schedule(runtime::millis(spin + 150 * (i + 1)),
                  [&, i] { columns[static_cast<std::size_t>(startOrder[i])]->startRun(); });
  }
  const std::int64_t answer = spin + 100;
  std::vector<std::int64_t> resultAt(5);
  for (int i = 0; i < 5; ++i) {
    loop.schedule(runtime::millis(answer + 1800 + 300 * i), [&, i] {
      const int c = stopOrder[i];
      columns[static_cast<std::size_t>(c)]->setResult(slots[static_cast<std::size_t>(c)]);
      resultAt[static_cast<std::size_t>(c)] = reels.nowMs();
    });
  }

  reels.advanceMs(answer + 1800 - reels.nowMs() - 1);
  for (const auto& column : columns) {
    EXPECT_TRUE(column->running());
    EXPECT_EQ(column->speed(), 50);  // every reel at full speed before the first result
  }
  EXPECT_EQ(reels.stopSounds(), 0);
  reels.advanceMs(answer + 4500 - reels.nowMs());
  for (int c = 0; c < 5; ++c) {
    const auto& column = *columns[static_cast<std::size_t>(c)];
    EXPECT_FALSE(column.running()) << c;
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(column.cellInRow(row).id(),
                slots[static_cast<std::size_t>(c)][static_cast<std::size_t>(row)]);
    }
  }
  // One stop sound per reel, each within a step and a frame of its result.
  const auto& starts = reels.h.runtime().soundStarts().starts();
  ASSERT_EQ(reels.stopSounds(), 5);
  for (int i = 0; i < 5; ++i) {
    const std::int64_t at = starts[starts.size() - 5 + static_cast<std::size_t>(i)].atMs;
    const std::int64_t given = resultAt[static_cast<std::size_t>(stopOrder[i])];
    EXPECT_GE(at, given);
    EXPECT_LE(at, given + kStep + 17);
  }
}

}  // namespace
}  // namespace quintara::game
