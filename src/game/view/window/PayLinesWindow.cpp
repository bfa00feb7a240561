/*
 * Lets the player mark pay lines and writes the choice to mainData.userSlots. Lines are indices
 * from 0 to LINE_COUNT - 1, and setMark keeps marked_ and the icon's visibility in step. A tap on
 * one icon changes only the window until confirm stores it, while the shortcuts go through choose
 * and store at once. Without userSlots the marks still work but are stored nowhere.
 */
#include "game/view/window/PayLinesWindow.h"

#include "game/model/MainData.h"
#include "runtime/Event.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

PayLinesWindow::PayLinesWindow() {
  addContent("zPayLinesWindow");
  for (int line = 0; line < LINE_COUNT; ++line) {
    const runtime::Node::Ptr icon =
        part<runtime::Node>(*content, "lineIcon" + std::to_string(line));
    marks_[static_cast<std::size_t>(line)] = part<runtime::Node>(*icon, "choosed");
    setMark(line, false);
    releases_.push_back(
        icon->subscribe(PointerEvent::MOUSE_UP, [this, line](Event&) { toggle(line); }));
  }
  if (const std::shared_ptr<UserSlots>& slots = mainData.userSlots) {
    // The stored list is checked against the range because setMark indexes its arrays unchecked;
    // -1 or 20 is skipped.
    for (const int line : slots->lines) {
      if (line >= 0 && line < LINE_COUNT) {
        setMark(line, true);
      }
    }
  }
  wireButton("closeButton", &PayLinesWindow::confirm);
  wireButton("okButton", &PayLinesWindow::confirm);
  wireButton("oddLinesButton", &PayLinesWindow::chooseOdd);
  wireButton("evenLinesButton", &PayLinesWindow::chooseEven);
  wireButton("clearAllButton", &PayLinesWindow::clearAll);
}

void PayLinesWindow::wireButton(std::string_view name, void (PayLinesWindow::*action)()) {
  const runtime::Node::Ptr button = part<runtime::Node>(*content, name);
  releases_.push_back(
      button->subscribe(PointerEvent::MOUSE_UP, [this, action](Event&) { (this->*action)(); }));
}

std::vector<int> PayLinesWindow::markedLines() const {
  std::vector<int> lines;
  for (int line = 0; line < LINE_COUNT; ++line) {
    if (marked_[static_cast<std::size_t>(line)]) {
      lines.push_back(line);
    }
  }
  return lines;
}

void PayLinesWindow::setMark(int line, bool on) {
  marked_[static_cast<std::size_t>(line)] = on;
  marks_[static_cast<std::size_t>(line)]->setVisible(on);
}

void PayLinesWindow::choose(const std::vector<int>& lines) {
  for (int line = 0; line < LINE_COUNT; ++line) {
    setMark(line, false);
  }
  for (const int line : lines) {
    setMark(line, true);
  }
  if (mainData.userSlots) {
    mainData.userSlots->lines = lines;
  }
}

void PayLinesWindow::toggle(int line) {
  setMark(line, !isMarked(line));
  if (markedLines().empty()) {
    setMark(line, true);
  }
}

void PayLinesWindow::chooseOdd() {
  std::vector<int> lines;
  for (int line = 0; line < LINE_COUNT; line += 2) {
    lines.push_back(line);
  }
  choose(lines);
}

void PayLinesWindow::chooseEven() {
  std::vector<int> lines;
  for (int line = 1; line < LINE_COUNT; line += 2) {
    lines.push_back(line);
  }
  choose(lines);
}

void PayLinesWindow::clearAll() {
  choose({0});
}

void PayLinesWindow::confirm() {
  const runtime::Node::Ptr keep = shared_from_this();
  if (mainData.userSlots) {
    // The lines are stored before the event goes out, so that its listeners can read the new
    // choice.
    mainData.userSlots->lines = markedLines();
  }
  dispatch(UPDATE_LINES);
  mainData.setGetSlotsInfoSuccess(true);
  close(NO_EFFECT);
}

}  // namespace quintara::game
