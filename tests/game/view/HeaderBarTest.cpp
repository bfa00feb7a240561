// The header bar with the real art: the jackpot of this machine only, the balance counted up
// and down, the tier's jackpot icon, the balance button's one store window, and the one settings
// window it keeps and refreshes on every reopening.
#include "game/view/HeaderBar.h"

#include <gtest/gtest.h>

#include "game/sound/SoundManager.h"
#include "game/view/button/MobileButton.h"
#include "game/view/slider/Slider.h"
#include "game/view/window/SettingWindow.h"
#include "game/view/window/StoreWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "tests/game/view/BarTestSupport.h"

namespace quintara::game::testing {
namespace {

using runtime::TextField;

// The bar is made by build() and not by a constructor, so that a test can choose the machine
// first. Tests call build() before the other helpers, which read through the bar.
class HeaderBarTest : public ::testing::Test {
 protected:
  // The machine id is set before the bar is constructed. A second call points the member at a new
  // bar without taking the earlier one off the stage, and text() then reads the new one.
  void build(int slotsId = 1) {
    hub.slotsId = slotsId;
    bar = std::make_shared<HeaderBar>();
    bar->resize();
    platform.harness.stage().addChildAt(bar, 0);
  }
  std::string text(std::string_view name) const {
    return std::dynamic_pointer_cast<TextField>(bar->contentNode()->childByName(name))->text();
  }
  // Puts a fresh SlotsInfo in the hub and then announces it. The order matters, because listeners
  // read the hub while the announcement runs.
  void slotsInfo(int slotsId, double jackpot) {
    auto info = std::make_shared<SlotsInfo>();
    info->slotsId = slotsId;
    info->jackpot = jackpot;
    hub.slotsInfo = info;
    hub.setGetSlotsInfoSuccess(true);
  }

  BarPlatform platform;
  MainData& hub = MainData::getInstance();
  std::shared_ptr<HeaderBar> bar;
};

TEST_F(HeaderBarTest, ShowsOnlyThisMachinesJackpotWithSeparatorsAndZeroAsZero) {
  build(2);
  slotsInfo(2, 1234567);
  EXPECT_EQ(text("jackpotTxt"), "1,234,567");
  slotsInfo(3, 999);  // a push for another machine
  EXPECT_EQ(text("jackpotTxt"), "1,234,567");
  // Zero is a real jackpot value: it has to replace the old amount rather than be taken for
  // missing data.
  slotsInfo(2, 0);
  EXPECT_EQ(text("jackpotTxt"), "0");
}

TEST_F(HeaderBarTest, HearsTheMachineInformationOnlyWhileOnTheStage) {
  build(1);
  slotsInfo(1, 5000);
  bar->removeFromParent();
  // This announcement comes while the bar is off the stage, so the text keeps 5,000.
  slotsInfo(1, 7000);
  EXPECT_EQ(text("jackpotTxt"), "5,000");
  platform.harness.stage().addChildAt(bar, 0);
  // 9000 differs from the missed 7000, so the text can only come from an announcement heard after
  // the return.
  slotsInfo(1, 9000);
  EXPECT_EQ(text("jackpotTxt"), "9,000");
}

TEST_F(HeaderBarTest, JackpotIconShowsTheTier) {
  // Each machine id gets a bar of its own, and the icon's frame label tells which tier it shows.
  for (const auto& [slotsId, label] :
       {std::pair{1, "commoner"}, std::pair{2, "noble"}, std::pair{3, "royal"}}) {
    build(slotsId);
    auto icon =
        std::dynamic_pointer_cast<runtime::Clip>(bar->contentNode()->childByName("jackpotIcon"));
    EXPECT_EQ(icon->currentFrameLabel(), label);
  }
}

TEST_F(HeaderBarTest, BalanceCountsFromWhatItShowsToEachNewValueWithinOneSecond) {
  build();
  EXPECT_EQ(text("myMoneyTxt"), "0");
  bar->setMyMoney(1000);
  // The getter returns the new balance at once, while the text is still counting towards it.
  EXPECT_EQ(bar->myMoney(), 1000);
  // Halfway through, the text only has to lie strictly between 0 and 1000, so the test does not
  // depend on the exact pace of the count.
  platform.harness.advanceMs(500);
  const double halfway = EffectLayer::numericValue(text("myMoneyTxt"));
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1000);
  // 500 + 520 ms makes 1020 ms, just past the second that the count may take.
  platform.harness.advanceMs(520);
  EXPECT_EQ(text("myMoneyTxt"), "1,000");

  bar->setMyMoney(250);
  platform.harness.advanceMs(1100);
  EXPECT_EQ(text("myMoneyTxt"), "250");
}

TEST_F(HeaderBarTest, TwoBalancesInQuickSuccessionEndOnTheSecond) {
  build();
  bar->setMyMoney(1000);
  platform.harness.advanceMs(100);
  // The second balance arrives 100 ms into the first count. The first must not go on writing to
  // the same text, which has to end on 3,000.
  bar->setMyMoney(3000);
  platform.harness.advanceMs(1100);
  EXPECT_EQ(text("myMoneyTxt"), "3,000");
  EXPECT_EQ(bar->myMoney(), 3000);
}

TEST_F(HeaderBarTest, BackAndPayTableAreLeftToTheScreen) {
  build();
  int backs = 0;
  // The test listens to the public button in place of the screen. One tap gives one event, and the
  // pay-table tap adds neither an event nor an alert.
  runtime::Subscription back =
      bar->backBtn->subscribe(runtime::PointerEvent::MOUSE_UP, [&](auto&) { ++backs; });
  platform.tap(*bar->backBtn);
  platform.tap(*bar->payTableBtn);
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(GameHarness::alerts().empty());
}

// The store window open in the window layer, or null.
std::shared_ptr<StoreWindow> openStore() {
  for (const auto& child : WindowLayer::getInstance()->children()) {
    if (auto store = std::dynamic_pointer_cast<StoreWindow>(child)) {
      return store;
    }
  }
  return nullptr;
}

TEST_F(HeaderBarTest, TheBalanceButtonKeepsOneStoreWindowAndOpensItAgain) {
  // The products are there, so the window asks the server for nothing.
  hub.setStoreData(std::make_shared<ProductList>(1));
  build();
  platform.tap(*bar->myMoneyBtn);
  // Holding this pointer keeps the first window alive, so the later comparison cannot match a new
  // window that happens to reuse its address.
  const std::shared_ptr<StoreWindow> first = openStore();
  ASSERT_NE(first, nullptr);
  WindowLayer::getInstance()->closeAllWindow();
  EXPECT_EQ(openStore(), nullptr);
  // A tap on the balance text reaches the balance button.
  platform.tap(*bar->contentNode()->childByName("myMoneyTxt"));
  EXPECT_EQ(openStore(), first);
  EXPECT_TRUE(first->onStage());
  EXPECT_TRUE(GameHarness::alerts().empty());
  // The layer is reached through a shared instance, so the test closes its window before it ends.
  WindowLayer::getInstance()->closeAllWindow();
}

// ----- the settings window

class HeaderBarSettings : public HeaderBarTest {
 protected:
  void pressSettings() { platform.tap(*bar->contentNode()->childByName("settingButton")); }
  // Searches the whole subtree and returns the frame label, which is how these buttons and check
  // icons show their state, such as "on" or "choose".
  static std::string frameOf(const SettingWindow& window, std::string_view name) {
    return std::dynamic_pointer_cast<runtime::Clip>(window.contentNode()->findDescendant(name))
        ->currentFrameLabel();
  }
};

TEST_F(HeaderBarSettings, PressedTwiceInOneVisitTheButtonOpensTheSameWindow) {
  build();
  // The window is created on the first press, so before that the getter returns null.
  EXPECT_EQ(bar->settingWindow(), nullptr) << "built at the first press";
  pressSettings();
  const std::shared_ptr<SettingWindow> first = bar->settingWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), WindowLayer::getInstance().get());
  EXPECT_TRUE(GameHarness::alerts().empty());
  // Closing takes the window out of the layer, but the header keeps it, and the second press must
  // bring back the same object.
  platform.tap(*first->contentNode()->findDescendant("backButton"));
  EXPECT_EQ(first->parent(), nullptr);

  pressSettings();
  EXPECT_EQ(bar->settingWindow(), first);
  EXPECT_EQ(first->parent(), WindowLayer::getInstance().get());
  EXPECT_TRUE(first->visibleOnStage());
}

TEST_F(HeaderBarSettings, TheKeptWindowShowsOnReopeningWhatChangedElsewhereMeanwhile) {
  build();
  pressSettings();
  const std::shared_ptr<SettingWindow> window = bar->settingWindow();
  // The player turns the sound off and chooses 10 rounds here ...
  platform.tap(*window->contentNode()->findDescendant("soundButton"));
  platform.tap(*window->contentNode()->findDescendant("checkRoundClickArea"));
  window->close();
  // ... and other places change the settings before the next opening.
  SoundManager::getInstance().setIsSoundOn(true);
  SoundManager::getInstance().setIsMusicOn(false);
  hub.autoSpinMode = "spinXLose";
  hub.autoSpinLoseValue = 25;
  hub.autoSpinRoundValue = 45;
  // Copying the present MyInfo keeps its other fields and changes only the name. The copy is then
  // handed to the hub as a new object.
  auto info = std::make_shared<MyInfo>(*hub.myInfo());
  info->displayName = "Renamed";
  hub.setMyInfo(info);

  pressSettings();
  // Without this check the test could pass with a newly built window, which would read the present
  // settings anyway.
  ASSERT_EQ(bar->settingWindow(), window);
  EXPECT_EQ(frameOf(*window, "soundButton"), "on");
  EXPECT_EQ(frameOf(*window, "musicButton"), "off");
  EXPECT_EQ(window->autoSpinMode(), "spinXLose");
  EXPECT_EQ(frameOf(*window, "checkLoseChooseIcon"), "choose");
  EXPECT_EQ(frameOf(*window, "checkRoundChooseIcon"), "unchoose");
  // Both sliders have to be refreshed, 25 for losing spins and 45 for rounds, although only the
  // losing-spin mode is chosen.
  EXPECT_EQ(window->loseSpinSlider()->chooseValue(), 25);
  EXPECT_EQ(window->roundSpinSlider()->chooseValue(), 45);
  EXPECT_EQ(std::dynamic_pointer_cast<TextField>(window->contentNode()->findDescendant("logOutDes"))
                ->text(),
            "Renamed");
  // Showing them changed none of them.
  EXPECT_TRUE(SoundManager::getInstance().isSoundOn());
  EXPECT_FALSE(SoundManager::getInstance().isMusicOn());
  EXPECT_EQ(hub.autoSpinLoseValue, 25);
}

}  // namespace
}  // namespace quintara::game::testing
