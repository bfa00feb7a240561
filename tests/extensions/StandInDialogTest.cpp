#include "extensions/StandInDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/StageHarness.h"

namespace quintara::extensions {
namespace {

using quintara::testing::StageHarness;

// Shared edges still count as inside.
bool inside(const runtime::Rect& inner, const runtime::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// Strict comparisons: rectangles that merely touch, one ending at x 100 and the other starting
// there, do not overlap.
bool overlap(const runtime::Rect& a, const runtime::Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

TEST(StandInDialog, ButtonsStandInThePanelSideBySideOrStackedWhenTheStageIsNarrow) {
  StageHarness harness;
  std::vector<std::size_t> chosen;
  auto dialog = std::make_shared<StandInDialog>(
      "dialog", "Title", "A message",
      std::vector<StandInDialog::Button>{{"yes", "Yes", true}, {"no", "No", false}},
      [&](std::size_t button) { chosen.push_back(button); });
  harness.stage->addChild(dialog);
  const auto yes = dialog->findPath("panel/yes");
  const auto no = dialog->findPath("panel/no");
  ASSERT_TRUE(yes && no);
  for (const auto& [width, height, inRow] :
       {std::tuple{1280, 720, true}, std::tuple{300, 600, false}}) {
    SCOPED_TRACE(std::to_string(width));
    harness.stage->resize(width, height);
    const runtime::Rect panel = dialog->childByName("panel")->bounds();
    EXPECT_TRUE(inside(yes->bounds(), panel));
    EXPECT_TRUE(inside(no->bounds(), panel));
    EXPECT_FALSE(overlap(yes->bounds(), no->bounds()));
    // Equal tops mean one row: expected at a width of 1280, not at 300.
    EXPECT_EQ(yes->bounds().y == no->bounds().y, inRow);
    EXPECT_LE(dialog->findPath("panel/message")->bounds().bottom(), yes->bounds().y);
  }

  const runtime::Rect area = no->bounds();
  harness.tap({area.x + area.width / 2, area.y + area.height / 2});
  // Index 1 is "no", the second button in the list.
  EXPECT_EQ(chosen, std::vector<std::size_t>{1});
  EXPECT_FALSE(dialog->onStage());
  dialog->choose(0);
  EXPECT_EQ(chosen, std::vector<std::size_t>{1}) << "answered once";

  auto dismissed = std::make_shared<StandInDialog>(
      "other", "Title", "", std::vector<StandInDialog::Button>{{"ok", "OK", true}},
      [&](std::size_t button) { chosen.push_back(button); });
  harness.stage->addChild(dismissed);
  dismissed->dismiss();
  // The callback must stay silent even though no button was chosen before the dismissal.
  dismissed->choose(0);
  EXPECT_FALSE(dismissed->onStage());
  EXPECT_EQ(chosen, std::vector<std::size_t>{1}) << "a dismissed dialog runs nothing";
}

}  // namespace
}  // namespace quintara::extensions
