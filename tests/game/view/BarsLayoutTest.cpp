// The two bars laid out with the real art for screens from 4:3 (W = 853) to 16:9 (W = 1138):
// every control on the screen, none over another, texts inside their panels, the bars on their
// edges and clear of the machine frame between them.
#include <gtest/gtest.h>

#include "art/machine/MachineGeometry.h"
#include "game/CONFIG.h"
#include "game/view/BottomBar.h"
#include "game/view/HeaderBar.h"
#include "runtime/TextField.h"
#include "tests/game/view/BarTestSupport.h"

namespace quintara::game::testing {
namespace {

using runtime::Rect;

struct Screen {
  int width, height;
  double designWidth;
};

class BarsLayout : public ::testing::TestWithParam<Screen> {
 protected:
  BarsLayout() : platform(GetParam().width, GetParam().height) {}

  static Rect boundsOf(const runtime::Node& root, std::string_view name) {
    const runtime::Node::Ptr node = root.findPath(name);
    EXPECT_NE(node, nullptr) << name;
    return node ? node->bounds() : Rect{};
  }
  static bool inside(const Rect& inner, const Rect& outer, double slack = 0.5) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
  }
  // Overlapping by more than the rounding of a pixel.
  static bool overlap(const Rect& a, const Rect& b) {
    const Rect both = a.intersected(b);
    return both.width > 0.5 && both.height > 0.5;
  }
  // The controls lie on the screen, in this order from the left, without overlapping; `slack`
  // allows for the layouts' rounding of a half design unit.
  void expectInRowOnScreen(const runtime::Node& root, const std::vector<std::string>& names,
                           double slack = 0.5) {
    const Rect screen{0, 0, static_cast<double>(GetParam().width),
                      static_cast<double>(GetParam().height)};
    for (std::size_t i = 0; i < names.size(); ++i) {
      const Rect r = boundsOf(root, names[i]);
      EXPECT_GT(r.width, 0) << names[i];
      EXPECT_TRUE(inside(r, screen, slack)) << names[i] << " at " << r.x << ".." << r.right();
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        const Rect other = boundsOf(root, names[j]);
        EXPECT_FALSE(overlap(r, other)) << names[i] << " and " << names[j];
        EXPECT_LT(r.x, other.x) << names[i] << " before " << names[j];
      }
    }
  }

  BarPlatform platform;
  MainData& hub = MainData::getInstance();
};

TEST_P(BarsLayout, BottomBarSpansTheScreenAlongTheBottomEdgeClearOfTheMachine) {
  ASSERT_EQ(hub.designWidth(), GetParam().designWidth);
  auto bar = std::make_shared<BottomBar>();
  bar->resize();
  platform.harness.stage().addChild(bar);
  const runtime::Node& root = *bar->contentNode();
  const double ratio = *hub.stageRatio;

  const Rect whole = bar->bounds();
  EXPECT_NEAR(whole.bottom(), GetParam().height, 0.5);
  EXPECT_NEAR(whole.x, 0, 0.5);
  EXPECT_NEAR(boundsOf(root, "bgPattern").width, GetParam().width, 1.5);
  const double machineBottom =
      (CONFIG::MACHINE_PADDING_TOP + art::MachineGeometry::kFrameHeight) * ratio;
  EXPECT_GE(whole.y, machineBottom - 0.5);

  expectInRowOnScreen(root, {"bet", "lines", "maxLines", "information", "autoSpin", "spin"});
  // The gaps are BUTTON_PADDING design units, at both ends too.
  EXPECT_NEAR(boundsOf(root, "bet").x, CONFIG::BUTTON_PADDING * ratio, 0.5);
  EXPECT_NEAR(GetParam().width - boundsOf(root, "spin").right(), CONFIG::BUTTON_PADDING * ratio, 1);

  const Rect panel = boundsOf(root, "information");
  for (const char* text : {"lastWinTxt", "totalBetTxt"}) {
    const Rect r = boundsOf(root, text);
    EXPECT_TRUE(inside(r, panel)) << text;
    EXPECT_NEAR(panel.right() - r.right(), BottomBar::TEXT_PADDING * ratio, 0.5) << text;
  }

  // What auto-spin shows lies exactly over auto-spin and spin.
  bar->setIsAutoSpin(true);
  hub.autoSpinMode = MainData::SPIN_X_ROUND;
  bar->setIsAutoSpin(true);
  EXPECT_NEAR(boundsOf(root, "stopAutoButton").x, boundsOf(root, "autoSpin").x, 0.5);
  const Rect counter = boundsOf(root, "countSpinIcon");
  EXPECT_NEAR(counter.x, boundsOf(root, "spin").x, 0.5);
  EXPECT_TRUE(inside(boundsOf(root, "countSpinIcon/countSpin"), counter));
}

// The Royal machine's top bet is the widest value the bet button shows; the text shrinks to keep
// clear of the button's edges, and so does a balance or jackpot too long for its panel.
TEST_P(BarsLayout, LongAmountsFitInsideTheirButtonsAndPanels) {
  BarPlatform::setMachine({1000, 2000, 5000, 10000, 20000}, 20000, {0, 1, 2}, 4.5e15);
  auto bottom = std::make_shared<BottomBar>();
  bottom->resize();
  platform.harness.stage().addChild(bottom);
  auto header = std::make_shared<HeaderBar>();
  header->resize();
  platform.harness.stage().addChild(header);
  hub.slotsInfo->jackpot = 4.5e15;
  hub.dispatch(MainData::GET_SLOTS_INFO_SUCCESS);
  header->setMyMoney(4.5e15);
  platform.frames(120);
  const double ratio = *hub.stageRatio;
  const struct {
    const runtime::Node& root;
    const char* text;
    const char* holder;
    double margin;  // design units from the holder's edges at least
  } fields[] = {{*bottom->contentNode(), "betText", "bet", 8},
                {*header->contentNode(), "myMoneyTxt", "myMoney", 40},
                {*header->contentNode(), "jackpotTxt", "jackpot", 10}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.text);
    const auto field = std::dynamic_pointer_cast<runtime::TextField>(f.root.findDescendant(f.text));
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->text().size(), 5u) << field->text();
    const Rect box = field->bounds();
    const double shown = field->textWidth() * ratio;
    const Rect holder = boundsOf(f.root, f.holder);
    EXPECT_LE(shown, box.width - 2 * runtime::TextField::kGutter * ratio + 0.5);
    EXPECT_GE(box.x - holder.x, f.margin * ratio - 0.5);
    EXPECT_GE(holder.right() - box.right(), f.margin * ratio - 0.5);
  }
}

TEST_P(BarsLayout, HeaderBarSharesTheTopEdgeAboveTheMachine) {
  auto bar = std::make_shared<HeaderBar>();
  bar->resize();
  platform.harness.stage().addChild(bar);
  const runtime::Node& root = *bar->contentNode();
  const double ratio = *hub.stageRatio;

  const Rect whole = bar->bounds();
  EXPECT_NEAR(whole.y, 0, 0.5);
  EXPECT_LE(whole.bottom(), CONFIG::MACHINE_PADDING_TOP * ratio + 0.5);
  EXPECT_NEAR(boundsOf(root, "bgPattern").width, GetParam().width, 1.5);

  // The shared-out width is rounded to whole design units; the last 6 units of the settings
  // button are touch area only.
  expectInRowOnScreen(root, {"back", "myMoney", "jackpot", "payTable", "settingButton"},
                      ratio + 0.5);
  EXPECT_NEAR(boundsOf(root, "settingButton").right(), GetParam().width, ratio + 0.5);

  const Rect money = boundsOf(root, "myMoney");
  EXPECT_TRUE(inside(boundsOf(root, "myMoneyTxt"), money));
  const Rect jackpot = boundsOf(root, "jackpot");
  const Rect icon = boundsOf(root, "jackpotIcon");
  const Rect amount = boundsOf(root, "jackpotTxt");
  EXPECT_TRUE(inside(icon, jackpot));
  EXPECT_TRUE(inside(amount, jackpot));
  EXPECT_FALSE(overlap(icon, amount));
  EXPECT_NEAR(jackpot.right() - amount.right(), HeaderBar::JACKPOT_TEXT_RIGHT_INSET * ratio, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Screens, BarsLayout,
                         ::testing::Values(Screen{1024, 768, 853}, Screen{960, 640, 960},
                                           Screen{1280, 720, 1138}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace quintara::game::testing
