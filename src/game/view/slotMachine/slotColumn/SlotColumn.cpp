/*
 * Runs a reel as a ring of four cells that all move by speed_ on each tick. Until a result is set,
 * the cell that leaves the window at the bottom returns on top with a new random symbol. setResult
 * writes the three symbols and names the stop cell; the next step snaps the ring into its final
 * rows, and two rebounds follow before the third contact stops the ticker. stopIndex_ outlives the
 * spin, as the row lookups and the next startRun count from it.
 */
#include "game/view/slotMachine/slotColumn/SlotColumn.h"

#include <random>

#include "game/model/MainData.h"
#include "game/sound/SoundLib.h"
#include "game/sound/SoundManager.h"
#include "game/view/slotMachine/slotShell/SlotShell.h"
#include "runtime/Runtime.h"

namespace quintara::game {
namespace {

constexpr double kRow = SlotShell::standardHeight;
// Below this the bottom cell has left the three-row window completely.
constexpr double kWindowBottom = kRow * SlotColumn::VISIBLE_ROWS;
constexpr int kLastSymbol = 6;

}  // namespace

SlotColumn::SlotColumn() : ticker_(runtime::Runtime::current().loop(), [this] { step(); }) {
  const std::string_view theme = SlotShell::themeForSlotsId(MainData::getInstance().slotsId);
  for (int i = 0; i < CELL_COUNT; ++i) {
    auto cell = std::make_shared<SlotShell>(theme);
    cell->setName("slotShell" + std::to_string(i));
    cell->setId(randomSymbol());
    cell->setY(kRow * i);
    addChild(cell);
    cells_[static_cast<std::size_t>(i)] = std::move(cell);
  }
  setClipRect(runtime::Rect{0, 0, SlotShell::standardWidth, kWindowBottom});
}

SlotColumn::~SlotColumn() = default;

int SlotColumn::randomSymbol() {
  // Both bounds are included, so seven ids can come up.
  std::uniform_int_distribution<int> symbol(0, kLastSymbol);
  return symbol(runtime::Runtime::current().random());
}

void SlotColumn::startRun() {
  speed_ = 0;
  acceleration_ = ACCELERATION;
  firstReboundSpeed_ = -10;
  firstReboundPull_ = 1.5;
  secondReboundSpeed_ = -5;
  secondReboundPull_ = 1.5;
  contacts_ = 0;
  // An old result left set would make the first step of the new run land at once.
  resultSet_ = false;
  topSlotIndex_ = stopIndex_;
  bottomSlotIndex_ = previous(stopIndex_);
  // A fresh start: the accumulator begins at 0 from now.
  ticker_.stop();
  ticker_.start();
}

void SlotColumn::setResult(const std::array<int, 3>& symbols) {
  // Rows fill upward along the ring: with topSlotIndex_ 0, cell 0 takes the bottom row, cell 3 the
  // middle one and cell 2, the new stop cell, the top one.
  cells_[static_cast<std::size_t>(topSlotIndex_)]->setId(symbols[2]);
  cells_[static_cast<std::size_t>(bottomSlotIndex_)]->setId(symbols[1]);
  stopIndex_ = previous(bottomSlotIndex_);
  cells_[static_cast<std::size_t>(stopIndex_)]->setId(symbols[0]);
  resultSet_ = true;
}

void SlotColumn::step() {
  if (speed_ < SPEED_CAP) {
    speed_ += acceleration_;
  }
  if (resultSet_) {
    const SlotShell& stopCell = *cells_[static_cast<std::size_t>(stopIndex_)];
    // The move is tested before it is made, so a cell about to pass the top row is set exactly on
    // it. After the first contact at speed -10 and pull 1.5 the next comes 14 steps later; from -5
    // it takes 7 more, 22 steps in all.
    if (stopCell.y() + speed_ >= 0) {
      landOnStopCell();
      if (contacts_ == 0) {
        speed_ = firstReboundSpeed_;
        acceleration_ = firstReboundPull_;
        SoundManager::getInstance().playSound(SoundLib::STOP_LINE_SOUND);
      } else if (contacts_ == 1) {
        speed_ = secondReboundSpeed_;
        acceleration_ = secondReboundPull_;
      }
      ++contacts_;
      // Returning here skips the move below, which leaves the cells exactly on their rows. The
      // first two contacts go on to it and start their rebound in the same step.
      if (contacts_ == 3) {
        ticker_.stop();
        return;
      }
    } else if (contacts_ == 0) {
      wrapCheck();
    }
  } else {
    wrapCheck();
  }
  for (const auto& cell : cells_) {
    cell->setY(cell->y() + speed_);
  }
}

void SlotColumn::landOnStopCell() {
  // The reel jumps into its final arrangement: the stop cell in the top row, the ring below it.
  for (int k = 0; k < CELL_COUNT; ++k) {
    // With stopIndex_ 2, cells 2, 3, 0 and 1 go to y 0, 157, 314 and 471; the last lies just under
    // the window and shows only while a rebound lifts the ring.
    cells_[static_cast<std::size_t>((stopIndex_ + k) % CELL_COUNT)]->setY(kRow * k);
  }
  topSlotIndex_ = stopIndex_;
  bottomSlotIndex_ = previous(stopIndex_);
}

void SlotColumn::wrapCheck() {
  SlotShell& bottom = *cells_[static_cast<std::size_t>(bottomSlotIndex_)];
  if (bottom.y() <= kWindowBottom) {
    return;
  }
  // Placing the cell relative to the top one keeps the overshoot: a bottom cell at 480 has the top
  // one at 9, so it goes to -148 and the spacing stays 157.
  bottom.setY(cells_[static_cast<std::size_t>(topSlotIndex_)]->y() - kRow);
  bottom.setId(randomSymbol());
  topSlotIndex_ = bottomSlotIndex_;
  bottomSlotIndex_ = previous(bottomSlotIndex_);
}

void SlotColumn::showTwinkle(int row) {
  if (row < 0 || row >= VISIBLE_ROWS) {
    return;
  }
  cells_[static_cast<std::size_t>((stopIndex_ + row) % CELL_COUNT)]->showTwinkle();
}

void SlotColumn::hideAllTwinkle() {
  for (const auto& cell : cells_) {
    cell->hideTwinkle();
  }
}

const SlotShell& SlotColumn::cellInRow(int row) const {
  return *cells_.at(static_cast<std::size_t>((stopIndex_ + row) % CELL_COUNT));
}

void SlotColumn::showOnAllCells(int id) {
  for (const auto& cell : cells_) {
    cell->setId(id);
  }
}

void SlotColumn::onStageChanged() {
  if (!onStage()) {
    // Coming back to the stage does not resume the run; only startRun starts the ticker again.
    ticker_.stop();
  }
}

}  // namespace quintara::game
