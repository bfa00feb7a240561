// The pay-line window with the real art: marks from the player's lines, the odd / even /
// clear-all shortcuts written at once, toggles written only on closing, at least one line kept,
// and what closing tells the bars.
#include "game/view/window/PayLinesWindow.h"

#include <gtest/gtest.h>

#include "tests/game/view/BarTestSupport.h"

namespace quintara::game::testing {
namespace {

// Half-open: from is included and to is not, so range(1, 20, 2) gives 1, 3 and so on up to 19. The
// step must be positive, since with zero the loop would not end.
std::vector<int> range(int from, int to, int step = 1) {
  std::vector<int> out;
  for (int i = from; i < to; i += step) {
    out.push_back(i);
  }
  return out;
}

class PayLinesWindowTest : public ::testing::Test {
 protected:
  // The lines go in before the window is made, so that it opens with them marked. The member keeps
  // the window reachable after it has closed.
  void open(std::vector<int> lines) {
    BarPlatform::setMachine({10}, 10, std::move(lines), 1e6);
    window = std::make_shared<PayLinesWindow>();
    WindowLayer::getInstance()->openWindow(window);
  }
  void tap(std::string_view name) { platform.tap(*window->contentNode()->childByName(name)); }
  void tapIcon(int line) { tap("lineIcon" + std::to_string(line)); }
  // The lines whose mark the player sees.
  std::vector<int> shownMarks() const {
    // Lines are visited from 0 upwards, so the result is ascending and compares directly with a
    // sorted list.
    std::vector<int> lines;
    for (int line = 0; line < PayLinesWindow::LINE_COUNT; ++line) {
      const auto icon = window->contentNode()->childByName("lineIcon" + std::to_string(line));
      if (icon->childByName("choosed")->visibleOnStage()) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  BarPlatform platform;
  MainData& hub = MainData::getInstance();
  std::shared_ptr<PayLinesWindow> window;
};

struct ShortcutCase {
  const char* button;
  std::vector<int> lines;
};

class PayLinesShortcut : public PayLinesWindowTest,
                         public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(PayLinesShortcut, MarksItsLinesAndWritesThemAtOnce) {
  const ShortcutCase& c = GetParam();
  open(range(0, 20));
  EXPECT_EQ(shownMarks(), range(0, 20));
  tap(c.button);
  EXPECT_EQ(shownMarks(), c.lines);
  EXPECT_EQ(hub.userSlots->lines, c.lines);
  // The window is still open, so the lines found in the hub cannot have been written by closing
  // it.
  EXPECT_NE(window->parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, PayLinesShortcut,
                         ::testing::Values(ShortcutCase{"oddLinesButton", range(0, 20, 2)},
                                           ShortcutCase{"evenLinesButton", range(1, 20, 2)},
                                           ShortcutCase{"clearAllButton", {0}}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(PayLinesWindowTest, TogglesAreWrittenInAscendingOrderOnlyWhenTheWindowCloses) {
  open({19});
  tapIcon(7);
  tapIcon(2);
  tapIcon(15);
  tapIcon(19);
  EXPECT_EQ(shownMarks(), (std::vector<int>{2, 7, 15}));
  EXPECT_EQ(hub.userSlots->lines, std::vector<int>{19});
  tap("okButton");
  EXPECT_EQ(hub.userSlots->lines, (std::vector<int>{2, 7, 15}));
}

TEST_F(PayLinesWindowTest, TheOnlyMarkedLineStaysMarked) {
  open({4});
  tapIcon(4);
  EXPECT_EQ(shownMarks(), std::vector<int>{4});
  tapIcon(4);
  tapIcon(5);
  tapIcon(4);
  EXPECT_EQ(shownMarks(), std::vector<int>{5});
}

class PayLinesClose : public PayLinesWindowTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(PayLinesClose, KeepsTheChoiceTellsTheBarsAndCloses) {
  open({0, 1});
  tapIcon(3);
  // Both events write into one list, which proves their order as well as their number. The size is
  // read inside the handler, so "with 3" shows that the hub already held 0, 1 and 3 when the
  // window announced the change.
  std::vector<std::string> order;
  runtime::Subscription lines = window->subscribe(PayLinesWindow::UPDATE_LINES, [&](auto&) {
    order.push_back("updateLine with " + std::to_string(hub.userSlots->lines.size()));
  });
  runtime::Subscription info = hub.subscribe(
      MainData::GET_SLOTS_INFO_SUCCESS, [&](auto&) { order.push_back("getSlotsInfoSuccess"); });
  int closed = 0;
  runtime::Subscription done =
      window->subscribe(BaseWindow::CLOSE_COMPLETE, [&](auto&) { ++closed; });
  tap(GetParam());
  EXPECT_EQ(order, (std::vector<std::string>{"updateLine with 3", "getSlotsInfoSuccess"}));
  EXPECT_EQ(hub.userSlots->lines, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(closed, 1);
  // An empty layer means that nothing the window brought with it stays behind.
  EXPECT_EQ(WindowLayer::getInstance()->numChildren(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PayLinesClose, ::testing::Values("okButton", "closeButton"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quintara::game::testing
