// The free-spin windows and the pay table with the real art: their texts, and a tap anywhere
// on a free-spin window sending its event before it closes.
#include <gtest/gtest.h>

#include "game/view/window/FreeSpinFinishWindow.h"
#include "game/view/window/FreeSpinWindow.h"
#include "game/view/window/GetFreeSpinWindow.h"
#include "game/view/window/PayTableWindow.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "tests/game/view/BarTestSupport.h"

namespace quintara::game::testing {
namespace {

// Shares the text lookup and the open, tap and close sequence among the window types, which all
// reach it as BaseWindow.
class FreeSpinWindowsTest : public ::testing::Test {
 protected:
  static std::string text(const BaseWindow& window, std::string_view name) {
    // The name must belong to a direct child that is a text field: for anything else the cast
    // gives null, and that is dereferenced here.
    return std::dynamic_pointer_cast<runtime::TextField>(window.contentNode()->childByName(name))
        ->text();
  }
  // Opens the window, taps it near a corner of its content and returns what was seen, in order.
  std::vector<std::string> tapThrough(const std::shared_ptr<BaseWindow>& window,
                                      std::string_view event) {
    // Both handlers append to this one list, so it shows the order of the two events and not just
    // that they came. It is declared before the subscriptions and so outlives them, as the
    // handlers hold it by reference.
    std::vector<std::string> seen;
    runtime::Subscription a = window->subscribe(event, [&](auto& e) { seen.push_back(e.type()); });
    runtime::Subscription b =
        window->subscribe(BaseWindow::CLOSE_COMPLETE, [&](auto& e) { seen.push_back(e.type()); });
    WindowLayer::getInstance()->openWindow(window);
    // Measured after opening, since opening places the window on the stage and the tap is given in
    // stage coordinates. The point lies 30 units in from the left and bottom edges, far from any
    // middle button.
    const runtime::Rect r = window->contentNode()->bounds();
    platform.harness.stage().pointerDown({r.x + 30, r.bottom() - 30});
    platform.harness.stage().pointerUp({r.x + 30, r.bottom() - 30});
    // The window is gone as soon as the finger is lifted, with no time advanced for an effect.
    EXPECT_EQ(window->parent(), nullptr);
    return seen;
  }

  BarPlatform platform;
};

TEST_F(FreeSpinWindowsTest, GetFreeSpinShowsTheNumberAndContinuesOnATap) {
  auto window = std::make_shared<GetFreeSpinWindow>();
  window->setFreeSpinNumber(12);
  EXPECT_EQ(text(*window, "freeSpinNumberTxt"), "12");
  EXPECT_EQ(tapThrough(window, GetFreeSpinWindow::CONTINUE_FREE_SPIN),
            (std::vector<std::string>{"continueFreeSpin", "closeComplete"}));
}

TEST_F(FreeSpinWindowsTest, FreeSpinKeepsThePluralAndContinuesOnATap) {
  auto window = std::make_shared<FreeSpinWindow>();
  window->setFreeSpinNumber(1);
  // The wording is fixed around the number, so 1 also reads "free spins".
  EXPECT_EQ(text(*window, "freeSpinNumberTxt"), "You have 1 free spins remaining");
  window->setFreeSpinNumber(20);
  EXPECT_EQ(text(*window, "freeSpinNumberTxt"), "You have 20 free spins remaining");
  EXPECT_EQ(tapThrough(window, FreeSpinWindow::CONTINUE_FREE_SPIN),
            (std::vector<std::string>{"continueFreeSpin", "closeComplete"}));
}

// An amount as it is handed in, the text expected for it with its thousands separators, and the
// 32-bit value the window must keep.
struct ChipsCase {
  double chips;
  const char* shown;
  std::int32_t kept;
};

class FreeSpinFinishChips : public FreeSpinWindowsTest,
                            public ::testing::WithParamInterface<ChipsCase> {};

TEST_P(FreeSpinFinishChips, ShowsTheChipsAsA32BitAmount) {
  const ChipsCase& c = GetParam();
  auto window = std::make_shared<FreeSpinFinishWindow>();
  window->setFreeSpinNumber(8);
  window->setWinChipsNumber(c.chips);
  EXPECT_EQ(text(*window, "freeSpinNumberTxt"), "8");
  EXPECT_EQ(text(*window, "winChipsNumberTxt"), c.shown);
  EXPECT_EQ(window->winChipsNumber(), c.kept);
}

// The amount wraps modulo 2^32 into the signed range: 4294967296 + 5 leaves 5, and 2147483648,
// which is 2^31, becomes -2^31. The cases have no names of their own, so they are numbered case0
// to case3.
INSTANTIATE_TEST_SUITE_P(Chips, FreeSpinFinishChips,
                         ::testing::Values(ChipsCase{0, "0", 0},
                                           ChipsCase{1234567, "1,234,567", 1234567},
                                           ChipsCase{4294967296.0 + 5, "5", 5},
                                           ChipsCase{2147483648.0, "-2,147,483,648", INT32_MIN}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FreeSpinWindowsTest, FreeSpinFinishContinuesOnATap) {
  // No number is set here, so the tap has to work on a window as it is built.
  auto window = std::make_shared<FreeSpinFinishWindow>();
  EXPECT_EQ(tapThrough(window, FreeSpinFinishWindow::CONTINUE_SPIN),
            (std::vector<std::string>{"continueSpin", "closeComplete"}));
}

TEST_F(FreeSpinWindowsTest, PayTableShowsTheTiersFrameAndClosesWithItsButton) {
  for (const auto& [slotsId, label] :
       {std::pair{1, "commoner"}, std::pair{2, "noble"}, std::pair{3, "royal"}}) {
    // Set before the window is built, because the frame is checked straight after construction,
    // before the window is opened.
    MainData::getInstance().slotsId = slotsId;
    auto window = std::make_shared<PayTableWindow>();
    // The root of the content must itself be a clip, with one labelled frame for each tier.
    auto table = std::dynamic_pointer_cast<runtime::Clip>(window->contentNode());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->currentFrameLabel(), label);
    WindowLayer::getInstance()->openWindow(window);
    platform.tap(*table->childByName("closeButton"));
    EXPECT_EQ(window->parent(), nullptr) << label;
  }
}

}  // namespace
}  // namespace quintara::game::testing
