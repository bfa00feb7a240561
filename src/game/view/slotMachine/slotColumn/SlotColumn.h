#pragma once
// One reel of the machine: a window three rows high (a clip rectangle of 154 x 471) through
// which a ring of four SlotShell cells scrolls down on the runtime's fixed-step ticker (33 ms).
// startRun accelerates it to top speed with random symbols from the runtime's seeded random;
// setResult lands it on three symbols with two rebounds and one stop sound, about 22 steps
// (726 ms) later. Made with std::make_shared while a runtime::Runtime exists; the theme comes
// from MainData's slotsId. A step moves four cells and changes at most one symbol; it allocates
// nothing.

#include <array>
#include <memory>
#include <string>

#include "runtime/Node.h"
#include "runtime/Ticker.h"

namespace quintara::game {

class SlotShell;

class SlotColumn : public runtime::Node {
 public:
  static constexpr int VISIBLE_ROWS = 3;
  static constexpr int CELL_COUNT = 4;
  static constexpr double SPEED_CAP = 50;
  static constexpr double ACCELERATION = 5;

  SlotColumn();
  ~SlotColumn() override;
  std::string className() const override { return "SlotColumn"; }

  // Starts the reel; called while it is idle (the machine leaves a spin's end between stops).
  void startRun();
  // The symbols to land on, top row first (three ids).
  void setResult(const std::array<int, 3>& symbols);
  // Highlights the cell shown in that row (0 to 2 from the top) since the last stop.
  void showTwinkle(int row);
  void hideAllTwinkle();

  // ----- state, for the machine container and tests
  bool running() const { return ticker_.running(); }
  bool resultSet() const { return resultSet_; }
  int contacts() const { return contacts_; }
  double speed() const { return speed_; }
  int topSlotIndex() const { return topSlotIndex_; }
  int bottomSlotIndex() const { return bottomSlotIndex_; }
  int stopIndex() const { return stopIndex_; }
  const SlotShell& cell(int index) const { return *cells_.at(static_cast<std::size_t>(index)); }
  // The cell shown in a row (0 to 2 from the top) after the last stop.
  const SlotShell& cellInRow(int row) const;
  // For benchmarks that warm every symbol's raster: shows the symbol on every cell.
  void showOnAllCells(int id);

 protected:
  void onStageChanged() override;

 private:
  void step();
  void wrapCheck();
  void landOnStopCell();
  int randomSymbol();
  static int previous(int index) { return (index + CELL_COUNT - 1) % CELL_COUNT; }

  std::array<std::shared_ptr<SlotShell>, CELL_COUNT> cells_;
  int topSlotIndex_ = 0;
  int bottomSlotIndex_ = CELL_COUNT - 1;
  int stopIndex_ = 0;
  double speed_ = 0;
  double acceleration_ = ACCELERATION;
  double firstReboundSpeed_ = -10;
  double firstReboundPull_ = 1.5;
  double secondReboundSpeed_ = -5;
  double secondReboundPull_ = 1.5;
  int contacts_ = 0;
  bool resultSet_ = false;
  runtime::Ticker ticker_;
};

}  // namespace quintara::game
