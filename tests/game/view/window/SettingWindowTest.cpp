// The settings window with the real art: what opening writes and shows, the switches through the
// sound manager, the mode from the touch areas and from the sliders (a tap and a drag), what each
// change writes into "settingInfo" and the hub, the editor for guests only, log-out, back, the
// player's name and picture following updateMyInfo, and the layout at two screen widths.
#include "game/view/window/SettingWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "art/settings/SliderArt.h"
#include "game/model/SettingInfo.h"
#include "game/sound/SoundManager.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/avatar/Avatar.h"
#include "game/view/slider/Slider.h"
#include "game/view/window/EditProfileWindow.h"
#include "runtime/Clip.h"
#include "runtime/LocalStore.h"
#include "runtime/TextField.h"
#include "tests/game/view/window/ProfileWindowFixture.h"

namespace quintara::game::testing {
namespace {

using runtime::Node;
using runtime::Point;

// The address is also the key under which cache() files the picture, so the records and the cache
// must both get it from here. stock(2) ends in "ava2.jpg".
std::string stock(int n) {
  return std::string(ProfileWindowFixture::PICTURE_SERVER) + "/TallisService/images/ava" +
         std::to_string(n) + ".jpg";
}

// Each test starts as a guest called Ada with picture 2, and with all six stock pictures cached. A
// test that needs another state sets the hub, the sound manager or the screen before open(),
// because the window takes its first state from them as it opens.
class SettingWindowTest : public ProfileWindowFixture {
 protected:
  SettingWindowTest() {
    for (int n = 1; n <= 6; ++n) {
      cache(stock(n));
    }
    setPlayer("Ada", stock(2));
    hub.isLoginAsGuest = true;
  }
  void open() {
    window = std::make_shared<SettingWindow>();
    // Subscribed before the window is opened, so that closed counts from the start.
    closes = window->subscribe(BaseWindow::CLOSE_COMPLETE, [this](runtime::Event&) { ++closed; });
    WindowLayer::getInstance()->openWindow(window);
  }
  // The name must exist below the content node, since the result is dereferenced directly.
  Node& part(std::string_view name) const { return *window->contentNode()->findDescendant(name); }
  // The cast is to a reference, so a part that is not a clip throws std::bad_cast instead of
  // giving a wrong label.
  std::string label(std::string_view name) const {
    return dynamic_cast<runtime::Clip&>(part(name)).currentFrameLabel();
  }
  // The order is infinite, round, lose; kInfinite, kRound and kLose below are written in the same
  // order and depend on it.
  std::vector<std::string> marks() const {
    return {label("infiniteChooseIcon"), label("checkRoundChooseIcon"),
            label("checkLoseChooseIcon")};
  }
  runtime::LocalStore& store() { return *harness.runtime().stores().store("settingInfo"); }
  // An empty result means the key was never written, which the tests keep apart from a stored
  // value.
  std::optional<nlohmann::json> stored(std::string_view key) { return store().get(key); }
  // The stage point of a slider's tick for `value`, on its track.
  static Point tickOf(const Slider& slider, int value) {
    // Ticks stand five apart and start at 5, so 15 gives 15 / 5 - 1 = 2, the third tick. A value
    // below 5 turns into a huge index, and at() throws for it as it does for one past the last
    // tick.
    const Node& tick = *slider.ticks().at(static_cast<std::size_t>(value / 5 - 1));
    return tick.localToGlobal({0, art::SliderArt::kTrackY});
  }
  static Point knobOf(const Slider& slider) {
    return slider.knob()->localToGlobal({0, art::SliderArt::kTrackY});
  }

  std::shared_ptr<SettingWindow> window;
  runtime::Subscription closes;
  int closed = 0;
  SoundManager& sound = SoundManager::getInstance();
};

const std::vector<std::string> kInfinite{"choose", "unchoose", "unchoose"};
const std::vector<std::string> kRound{"unchoose", "choose", "unchoose"};
const std::vector<std::string> kLose{"unchoose", "unchoose", "choose"};

TEST_F(SettingWindowTest, OpeningWithNothingStoredWritesTheDefaultsAndShowsBothSlidersAtFive) {
  // Without an empty store at the start, the defaults found afterwards would not prove that
  // opening wrote them.
  ASSERT_TRUE(store().data().empty());
  open();
  EXPECT_EQ(store().data(),
            (nlohmann::json{
                {"isSoundOn", true}, {"isMusicOn", true}, {"autoSpinMode", "spinUntilStop"}}));
  EXPECT_TRUE(store().dirty()) << "kept for the store's own writing, not saved at once";
  EXPECT_EQ(window->roundSpinSlider()->chooseValue(), 5);
  EXPECT_EQ(window->loseSpinSlider()->chooseValue(), 5);
  // The value 5 belongs to the first tick, so the knob must stand exactly there and not merely
  // report the number.
  EXPECT_DOUBLE_EQ(window->roundSpinSlider()->knob()->x(), art::SliderArt::kFirstTick);
  EXPECT_EQ(label("soundButton"), "on");
  EXPECT_EQ(label("musicButton"), "on");
  EXPECT_EQ(marks(), kInfinite);
  EXPECT_EQ(window->autoSpinMode(), "spinUntilStop");
  EXPECT_TRUE(window->isSoundOn());
  EXPECT_TRUE(window->isMusicOn());
  EXPECT_EQ(dynamic_cast<runtime::TextField&>(part("logOutDes")).text(), "Ada");
  EXPECT_EQ(window->avatar()->avatarSrc, stock(2));
  EXPECT_TRUE(part("editButton").visibleOnStage());
}

TEST_F(SettingWindowTest, OpeningShowsAndStoresWhatHoldsNow) {
  // Each value differs from the default shown by the previous test, so a window that ignored the
  // present state and wrote its defaults would fail here.
  sound.setIsSoundOn(false);
  sound.setIsMusicOn(false);
  hub.autoSpinMode = "spinXLose";
  hub.autoSpinRoundValue = 40;
  hub.autoSpinLoseValue = 15;
  open();
  EXPECT_EQ(label("soundButton"), "off");
  EXPECT_EQ(label("musicButton"), "off");
  EXPECT_EQ(marks(), kLose);
  EXPECT_EQ(window->roundSpinSlider()->chooseValue(), 40);
  EXPECT_EQ(window->loseSpinSlider()->chooseValue(), 15);
  // The whole store is compared: the slider values 40 and 15 are shown, yet opening adds no key
  // for them.
  EXPECT_EQ(
      store().data(),
      (nlohmann::json{{"isSoundOn", false}, {"isMusicOn", false}, {"autoSpinMode", "spinXLose"}}));
  // Showing "off" must not switch anything, so the sound manager is asked again after the opening.
  EXPECT_FALSE(sound.isSoundOn());
}

// The member pointer lets one test body read either switch. GoogleTest finds PrintTo through the
// argument's type and prints the name in place of the raw bytes of the struct.
struct SwitchCase {
  const char* name;
  const char* button;
  const char* key;
  bool (SoundManager::*read)() const;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class Switch : public SettingWindowTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switch, EachReleaseTogglesTheSoundManagerAndTheStoreAndTwiceIsOnAgain) {
  const SwitchCase& c = GetParam();
  open();
  int reachedWindow = 0;
  // The content node is an ancestor of the button, so a release that travelled on upwards would be
  // counted here.
  const runtime::Subscription above = window->contentNode()->subscribe(
      runtime::PointerEvent::MOUSE_UP, [&](runtime::Event&) { ++reachedWindow; });
  Node& button = part(c.button);

  tap(button);
  EXPECT_EQ(label(c.button), "off");
  EXPECT_FALSE((sound.*c.read)());
  // An empty optional does not equal false, so this fails for a missing key as well as for a wrong
  // value.
  EXPECT_EQ(stored(c.key), false);
  tap(button);
  EXPECT_EQ(label(c.button), "on");
  EXPECT_TRUE((sound.*c.read)());
  EXPECT_EQ(stored(c.key), true);
  EXPECT_EQ(reachedWindow, 0) << "the switch keeps its release from the window's containers";
  // The other switch is left alone.
  EXPECT_TRUE(sound.isSoundOn() && sound.isMusicOn());
}

INSTANTIATE_TEST_SUITE_P(
    SettingWindow, Switch,
    ::testing::Values(SwitchCase{"sound", "soundButton", "isSoundOn", &SoundManager::isSoundOn},
                      SwitchCase{"music", "musicButton", "isMusicOn", &SoundManager::isMusicOn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingWindowTest, SoundOffInTheWindowSilencesTheSoundsAndLeavesTheMusicVolume) {
  open();
  tap(part("soundButton"));
  EXPECT_EQ(sound.soundVolume(), 0.0);
  EXPECT_EQ(sound.musicVolume(), 1.0);
  // Only now may the music go quiet; the check before this tap shows that the sound switch left it
  // at full volume.
  tap(part("musicButton"));
  EXPECT_EQ(sound.musicVolume(), 0.0);
}

TEST_F(SettingWindowTest, EachTouchAreaChoosesItsModeForTheHubAndTheStore) {
  open();
  // The window opens in "spinUntilStop", so the first case picks another mode, and each later case
  // differs from the one before it. An area that did nothing would therefore be noticed. Lose
  // comes twice, reached once from round and once from infinite.
  const struct {
    const char* area;
    const char* mode;
    const std::vector<std::string>& marks;
  } cases[] = {{"checkRoundClickArea", "spinXRound", kRound},
               {"checkLoseClickArea", "spinXLose", kLose},
               {"infiniteClickArea", "spinUntilStop", kInfinite},
               {"checkLoseClickArea", "spinXLose", kLose}};
  for (const auto& c : cases) {
    tap(part(c.area));
    EXPECT_EQ(marks(), c.marks) << c.area;
    EXPECT_EQ(hub.autoSpinMode, c.mode) << c.area;
    EXPECT_EQ(stored("autoSpinMode"), c.mode) << c.area;
    EXPECT_EQ(window->autoSpinMode(), c.mode);
  }
  // Choosing a mode moves neither slider nor stores a value.
  EXPECT_FALSE(stored("autoSpinRoundValue").has_value());
  EXPECT_FALSE(stored("autoSpinLoseValue").has_value());
}

TEST_F(SettingWindowTest, ATapNearTheLoseSlidersThirdTickChoosesLoseAndStoresFifteen) {
  open();
  const Slider& slider = *window->loseSpinSlider();
  const Point third = tickOf(slider, 15);
  // The touch is 4 units beside the tick, so the value has to settle on 15 and not on the exact
  // place of the pointer.
  stage().pointerDown({third.x + 4, third.y});
  stage().pointerUp({third.x + 4, third.y});
  EXPECT_EQ(marks(), kLose);
  EXPECT_EQ(hub.autoSpinMode, "spinXLose");
  EXPECT_EQ(stored("autoSpinMode"), "spinXLose");
  EXPECT_EQ(slider.chooseValue(), 15);
  EXPECT_EQ(hub.autoSpinLoseValue, 15);
  EXPECT_EQ(stored("autoSpinLoseValue"), 15);
  EXPECT_FALSE(stored("autoSpinRoundValue").has_value());
  // The other slider keeps its opening value of 5; using one slider must not write for both.
  EXPECT_EQ(hub.autoSpinRoundValue, 5);
}

TEST_F(SettingWindowTest, ADragOfTheRoundSliderChoosesRoundAtThePressAndStoresOnceAtTheRelease) {
  open();
  const Slider& slider = *window->roundSpinSlider();
  int changes = 0;
  // Counts the announcements of the whole gesture, so that one per move could not pass for the
  // single one expected at the release.
  const runtime::Subscription counted = window->roundSpinSlider()->subscribe(
      Slider::CHANGE_VALUE, [&](runtime::Event&) { ++changes; });
  stage().pointerDown(knobOf(slider));
  EXPECT_EQ(marks(), kRound) << "at the press";
  EXPECT_EQ(stored("autoSpinMode"), "spinXRound");
  EXPECT_EQ(hub.autoSpinMode, "spinXRound");

  // The pointer goes on to 35 and then back to 30, so the value stored in the end must be the last
  // one and not the highest.
  for (int value : {20, 35, 30}) {
    stage().pointerMove(tickOf(slider, value));
    harness.advanceMs(20);
    EXPECT_EQ(slider.chooseValue(), value);
    EXPECT_FALSE(stored("autoSpinRoundValue").has_value()) << "nothing stored during the drag";
    EXPECT_EQ(hub.autoSpinRoundValue, 5);
  }
  const Point off{5, 5};
  // The release lands far from the slider. The drag has to end there all the same and keep 30, the
  // last tick reached.
  stage().pointerUp(off);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(stored("autoSpinRoundValue"), 30);
  EXPECT_EQ(hub.autoSpinRoundValue, 30);
  EXPECT_EQ(window->list()->contentContainer()->y(), 0) << "the panel did not scroll";

  // A later release elsewhere changes nothing.
  store().set("autoSpinRoundValue", 99);
  // The 99 put in by hand is no tick's value. If this press and release still counted as part of
  // the drag, 30 would be written over it.
  stage().pointerDown(off);
  stage().pointerUp(off);
  EXPECT_EQ(stored("autoSpinRoundValue"), 99);
}

TEST_F(SettingWindowTest, ThePanelIsTheOneRowOfAListOverTheContainerThatFitsAndRests) {
  open();
  const std::shared_ptr<ScrollViewVaro>& list = window->list();
  // An assertion that ends the test, because the next check reads row 0 and needs it to exist.
  ASSERT_EQ(list->rowArray().size(), 1u);
  EXPECT_EQ(part("settingChild").parent(), list->rowArray()[0].get());
  EXPECT_EQ(part("settingChild").x(), 0);
  EXPECT_EQ(part("settingChild").y(), 0);
  EXPECT_TRUE(list->isScrollVertical);
  EXPECT_EQ(part("childContainer").parent(), list.get());
  // It sits where the art put the container.
  EXPECT_EQ(list->parent(), window->contentNode().get());
  // The content is no longer than its container, so there is nothing to scroll to, and the drag of
  // 150 units below must leave it at 0.
  EXPECT_LE(list->contentLength(), part("childContainer").height());
  const Point from = FramePlatform::centre(part("checkRoundClickArea"));
  stage().pointerDown(from);
  stage().pointerMove({from.x, from.y - 150});
  harness.advanceMs(100);
  stage().pointerUp({from.x, from.y - 150});
  EXPECT_EQ(list->contentContainer()->y(), 0);
}

TEST_F(SettingWindowTest, AGuestsEditButtonOpensTheEditorOverTheWindowWhichStays) {
  open();
  tap(part("editButton"));
  const auto& layer = *WindowLayer::getInstance();
  std::shared_ptr<EditProfileWindow> editor;
  // The layer holds children of several kinds, so the editor is picked out by its type.
  for (const auto& child : layer.children()) {
    if (auto found = std::dynamic_pointer_cast<EditProfileWindow>(child)) {
      editor = found;
    }
  }
  ASSERT_NE(editor, nullptr);
  // A child with a higher index lies on top. Both indexes are dereferenced directly, which needs
  // both windows to be on the layer.
  EXPECT_GT(*layer.childIndex(*editor), *layer.childIndex(*window));
  EXPECT_EQ(window->parent(), &layer);
  EXPECT_TRUE(window->visibleOnStage());
  EXPECT_EQ(closed, 0);

  // The editor's choice shows here once the hub announces the changed record.
  tap(*editor->choices()[2]);
  tap(*editor->contentNode()->findDescendant("okButton"));
  EXPECT_EQ(window->avatar()->avatarSrc, stock(2)) << "not before updateMyInfo";
  // The copy is taken after the editor's OK, so it already carries the new picture, and only the
  // name is changed here. setMyInfo then makes the announcement to which the window answers by
  // showing both.
  auto info = std::make_shared<MyInfo>(*hub.myInfo());
  info->displayName = "Lucky Ann";
  hub.setMyInfo(info);
  EXPECT_EQ(window->avatar()->avatarSrc, stock(4));
  EXPECT_EQ(dynamic_cast<runtime::TextField&>(part("logOutDes")).text(), "Lucky Ann");
}

TEST_F(SettingWindowTest, APlayerSignedInThroughTheSocialNetworkHasNoEditButton) {
  hub.isLoginAsGuest = false;
  hub.isLoginFacebook = true;
  open();
  Node& edit = part("editButton");
  EXPECT_FALSE(edit.visible());
  // Being invisible is not enough: the button must not catch the pointer either. The tap after
  // this then opens no editor, which leaves the settings window as the last child of the layer.
  EXPECT_NE(stage().hitTarget(FramePlatform::centre(edit)).get(), &edit);
  tap(edit);
  EXPECT_EQ(WindowLayer::getInstance()->children().back(), window);
}

TEST_F(SettingWindowTest, LogOutSetsIsLogOutAndClosesTheWindow) {
  open();
  int logOuts = 0;
  const runtime::Subscription heard =
      hub.subscribe(MainData::LOG_OUT, [&](runtime::Event&) { ++logOuts; });
  tap(part("logOutButton"));
  EXPECT_TRUE(hub.isLogOut());
  EXPECT_EQ(logOuts, 1);
  EXPECT_EQ(window->parent(), nullptr);
  // The background has a parent of its own, so the window leaving the layer does not prove that it
  // went too.
  EXPECT_EQ(window->background->parent(), nullptr);
  EXPECT_EQ(closed, 1);
}

TEST_F(SettingWindowTest, BackClosesAndChangesNothing) {
  open();
  // A copy by value, so later writes to the store cannot change it and the comparison at the end
  // covers every key.
  const nlohmann::json before = store().data();
  tap(part("backButton"));
  EXPECT_EQ(window->parent(), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(hub.isLogOut());
  EXPECT_EQ(store().data(), before);
}

TEST_F(SettingWindowTest, TheNameAndPictureFollowUpdateMyInfoOnlyWhileOnTheStage) {
  open();
  setPlayer("Bea", stock(5));
  EXPECT_EQ(dynamic_cast<runtime::TextField&>(part("logOutDes")).text(), "Bea");
  EXPECT_EQ(window->avatar()->avatarSrc, stock(5));
  tap(part("backButton"));
  // The window is off the stage but still held by the fixture, so its label can be read: it stays
  // at "Bea" and does not take the new name.
  setPlayer("Cy", stock(6));
  EXPECT_EQ(dynamic_cast<runtime::TextField&>(part("logOutDes")).text(), "Bea");
}

// The rows follow width * 640 / height, rounded to a whole number: 1024 * 640 / 768 = 853.3 gives
// 853, and 1280 * 640 / 720 = 1137.8 gives 1138.
struct LayoutCase {
  int width, height;
  double w;  // the design-unit screen width
};

class SettingWindowLayout : public SettingWindowTest,
                            public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SettingWindowLayout, TheBackgroundSpansTheScreenAndBackStandsAtItsLeftEdge) {
  const LayoutCase& c = GetParam();
  // The fixture's constructor has already measured 1280 x 720, so the screen is measured again,
  // and before open(), for the layout to use the new size.
  measureScreen(c.width, c.height);
  open();
  EXPECT_NEAR(part("background").width(), c.w, 1e-6);
  // The origin is in the middle, so the left edge is at -w / 2. For 853 the button stands at
  // -426.5 + 10 = -416.5.
  EXPECT_NEAR(part("backButton").x(), -c.w / 2 + 10, 1e-9);
  // On the real screen: the back button 10 units in, the panel inside the screen.
  const double ratio = *hub.stageRatio;
  // The ratio turns design units into units of the real screen. The margin of 1 allows for the
  // design width having been rounded.
  EXPECT_NEAR(part("backButton").bounds().x, 10 * ratio, 1);
  const runtime::Rect panel = part("settingChild").bounds();
  EXPECT_GE(panel.x, 0);
  EXPECT_LE(panel.right(), c.width);
  EXPECT_LE(panel.bottom(), c.height);
}

INSTANTIATE_TEST_SUITE_P(SettingWindow, SettingWindowLayout,
                         ::testing::Values(LayoutCase{1024, 768, 853}, LayoutCase{1280, 720, 1138},
                                           LayoutCase{960, 640, 960}));

}  // namespace
}  // namespace quintara::game::testing
