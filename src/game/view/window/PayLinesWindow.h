#pragma once
// The pay-line chooser ("zPayLinesWindow"): twenty line icons, each marked ("choosed") while its
// line is chosen, and the odd / even / clear-all shortcuts, which write userSlots "lines" at
// once. At least one line stays chosen. Closing (close or OK button) writes the marked lines in
// ascending order, dispatches updateLine, pulses getSlotsInfoSuccess so the bars re-read their
// texts, then closes the window. Built new for each opening.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/view/window/BaseWindow.h"

namespace quintara::game {

class PayLinesWindow : public BaseWindow {
 public:
  static constexpr std::string_view UPDATE_LINES = "updateLine";
  static constexpr int LINE_COUNT = 20;

  PayLinesWindow();
  std::string className() const override { return "PayLinesWindow"; }

  // The lines marked now, ascending.
  std::vector<int> markedLines() const;
  bool isMarked(int line) const { return marked_.at(static_cast<std::size_t>(line)); }

 private:
  void wireButton(std::string_view name, void (PayLinesWindow::*action)());
  void setMark(int line, bool on);
  // Marks exactly the lines of `lines` and writes them to userSlots.
  void choose(const std::vector<int>& lines);
  void toggle(int line);
  void chooseOdd();
  void chooseEven();
  void clearAll();
  void confirm();

  std::array<runtime::Node::Ptr, LINE_COUNT> marks_;
  std::array<bool, LINE_COUNT> marked_{};
  std::vector<runtime::Subscription> releases_;
};

}  // namespace quintara::game
