// The stepped slider on the stage: its build from the art's parts, setValue, the snapping of taps
// (ends, near a tick, halfway), a knob drag with its two events, a drag inside a kinetic list,
// leaving the stage mid-drag, and the settings window's own sliders as the art draws them.
#include "game/view/slider/Slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/settings/SliderArt.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"
#include "runtime/SymbolLibrary.h"
#include "tests/game/view/FrameViewSupport.h"
#include "tests/support/StageHarness.h"

namespace quintara::game::testing {
namespace {

using ::quintara::testing::Box;
using runtime::Node;
using runtime::Point;
using runtime::Rect;

// The host stands at (100, 200) and doubles its content, so slider x 60 is stage x 220, and the
// track at y 20 is stage y 240. Mixing up the two units gives a wrong tick.
constexpr double kOriginX = 100;
constexpr double kOriginY = 200;
constexpr double kScale = 2;
// Four ticks at x = 20, 60, 100, 140 of the slider (their container stands at 20).
constexpr double kContainerX = 20;
constexpr double kStep = 40;
constexpr int kTicks = 4;
constexpr double kTrackY = 20;

// A slider built from parts as the art lays them out, behaviour attached.
std::shared_ptr<Slider> makeSlider() {
  auto slider = std::make_shared<Slider>();
  slider->setName("slider");
  auto bar = Box::make("slideBar", {0, kTrackY - 4, 160, 8});
  bar->setMouseEnabled(false);
  slider->addChild(bar);
  auto ticks = Node::create("lineContainer");
  ticks->setX(kContainerX);
  for (int i = 0; i < kTicks; ++i) {
    // The box runs from -1 to 1 round the tick's x. The names count from 0 while the values run 5,
    // 10, 15, 20, so a value follows from a tick's place in the row.
    auto tick = Box::make("tick" + std::to_string(i), {-1, kTrackY - 6, 2, 12});
    tick->setX(kStep * i);
    ticks->addChild(tick);
  }
  slider->addChild(ticks);
  slider->addChild(Box::make("clickArea", {0, 0, 160, 2 * kTrackY}));
  // Added last so that it lies over clickArea and takes the presses there first. Its box is
  // centred on its own x, so knob x and tick x compare directly.
  slider->addChild(Box::make("chooseDragBar", {-10, kTrackY - 10, 20, 20}));
  // Runs once all parts are in place, since the behaviour looks for them here and throws
  // std::logic_error if lineContainer is missing.
  runtime::SymbolLibrary::finishBuild(*slider);
  return slider;
}

class SliderTest : public ::testing::Test {
 protected:
  SliderTest() {
    host = Node::create("host");
    host->setPosition(kOriginX, kOriginY);
    host->setScale(kScale);
    platform.stage().addChild(host);
  }
  // The slider is null until this runs. The log listens only afterwards, so it holds nothing sent
  // during the build.
  void build() {
    slider = makeSlider();
    host->addChild(slider);
    log.listen(*slider, {Slider::UPDATE, Slider::CHANGE_VALUE});
  }
  // A stage point at the slider's x (in its own units), on the track.
  static Point at(double x) { return {kOriginX + kScale * x, kOriginY + kScale * kTrackY}; }
  void tapAt(double x) {
    platform.stage().pointerDown(at(x));
    platform.stage().pointerUp(at(x));
  }
  double knobX() const { return slider->knob()->x(); }

  FramePlatform platform;
  Node::Ptr host;
  std::shared_ptr<Slider> slider;
  EventLog log;
};

TEST_F(SliderTest, TheTicksBecomeHiddenSnapPositionsAndTheKnobStartsOnTheFirstWithFive) {
  build();
  ASSERT_EQ(slider->ticks().size(), static_cast<std::size_t>(kTicks));
  for (int i = 0; i < kTicks; ++i) {
    const Node& tick = *slider->ticks()[static_cast<std::size_t>(i)];
    EXPECT_EQ(tick.name(), "tick" + std::to_string(i)) << "in child order";
    EXPECT_EQ(tick.parent(), slider.get());
    EXPECT_FALSE(tick.visible());
    EXPECT_DOUBLE_EQ(tick.x(), kContainerX + kStep * i) << "where it was on the screen";
  }
  EXPECT_EQ(slider->childByName("lineContainer")->numChildren(), 0u);
  EXPECT_DOUBLE_EQ(knobX(), kContainerX);
  EXPECT_EQ(slider->chooseValue(), 5);
  EXPECT_DOUBLE_EQ(slider->stepDistance(), kStep);
  EXPECT_TRUE(log.names().empty());
}

struct ValueCase {
  int value;
  double knob;
  int chosen;
};

TEST_F(SliderTest, SetValuePutsTheKnobOnItsTickAndSendsNothing) {
  build();
  // One slider runs through the cases without a reset, so 0 comes after 10 and must bring the knob
  // back from 60 to 20. For 12, two whole fives lead to the second tick at 60.
  const ValueCase cases[] = {
      {15, 100, 15},
      {20, 140, 20},
      {5, 20, 5},
      {10, 60, 10},
      // Off the ticks: the nearest end, or the tick the value's fives reach.
      {0, 20, 5},
      {-5, 20, 5},
      {100, 140, 20},
      {12, 60, 10},
  };
  for (const ValueCase& c : cases) {
    slider->setValue(c.value);
    EXPECT_DOUBLE_EQ(knobX(), c.knob) << c.value;
    EXPECT_EQ(slider->chooseValue(), c.chosen) << c.value;
  }
  EXPECT_TRUE(log.names().empty());
}

struct TapCase {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  int before;  // the value set first
  double x;    // in the slider's units
  int after;
  friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }
};

class Tap : public SliderTest, public ::testing::WithParamInterface<TapCase> {};

// The log already listens when setValue runs, so the two events must come from the tap alone. Both
// are expected even when the value does not change. The knob's place follows from the value: 15
// gives tick 15 / 5 - 1 = 2, at 20 + 80 = 100.
TEST_P(Tap, SnapsAndSendsUpdateThenChangeValue) {
  const TapCase& c = GetParam();
  build();
  slider->setValue(c.before);
  tapAt(c.x);
  EXPECT_EQ(slider->chooseValue(), c.after);
  EXPECT_DOUBLE_EQ(knobX(), kContainerX + kStep * (c.after / 5 - 1));
  EXPECT_EQ(log.names(), (std::vector<std::string>{"update", "changeValue"}));
}

// Ticks lie 40 apart, so 79.5 is nearer to 60 and gives 10, while 80.5 is nearer to 100 and gives
// 15. At exactly 80 neither wins and the value stays 5, which belongs to neither neighbour. Taps
// at 5 and 155 lie beyond the ticks but within the 160 wide tap area, and go to the end ticks.
INSTANTIATE_TEST_SUITE_P(Slider, Tap,
                         ::testing::Values(TapCase{"leftOfTheFirstTick", 15, 5, 5},
                                           TapCase{"onTheFirstTick", 15, 20, 5},
                                           TapCase{"rightOfTheLastTick", 5, 155, 20},
                                           TapCase{"onTheLastTick", 5, 140, 20},
                                           TapCase{"nearTheSecondTick", 5, 65, 10},
                                           TapCase{"justUnderHalfAStepPastTheSecond", 5, 79.5, 10},
                                           TapCase{"justOverHalfAStepPastTheSecond", 5, 80.5, 15},
                                           TapCase{"nearTheThirdFromTheRight", 20, 97, 15},
                                           TapCase{"exactlyHalfwayStays", 5, 80, 5},
                                           TapCase{"exactlyHalfwayStaysAtTwenty", 20, 120, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliderTest, ADragSendsUpdateAtThePressAndChangeValueOnceAtTheRelease) {
  build();
  // Counts presses that bubble up to the host; it must stay 0 so that a parent does not react to a
  // press the knob has taken.
  int pressesAbove = 0;
  const runtime::Subscription above =
      host->subscribe(runtime::PointerEvent::MOUSE_DOWN, [&](runtime::Event&) { ++pressesAbove; });
  platform.stage().pointerDown(at(kContainerX));
  EXPECT_TRUE(slider->dragging());
  EXPECT_EQ(log.names(), std::vector<std::string>{"update"});
  EXPECT_EQ(pressesAbove, 0) << "the knob's press goes no further";

  // The knob follows on the frames, and stays on the end ticks beyond them.
  platform.stage().pointerMove(at(102));
  platform.frames(1);
  EXPECT_EQ(slider->chooseValue(), 15);
  platform.stage().pointerMove(at(400));
  platform.frames(1);
  EXPECT_DOUBLE_EQ(knobX(), 140);
  EXPECT_EQ(slider->chooseValue(), 20);
  platform.stage().pointerMove(at(-300));
  platform.frames(1);
  EXPECT_DOUBLE_EQ(knobX(), 20);
  // Nearest to the tick at 60, so the value is 10. The release at stage (5, 5) is slider x -47.5
  // and would give 5 if that point were used, so the release must settle on the last place the
  // knob followed to.
  platform.stage().pointerMove(at(58));
  platform.frames(2);
  EXPECT_EQ(log.names(), std::vector<std::string>{"update"});

  // Released far off the slider.
  platform.stage().pointerUp({5, 5});
  EXPECT_FALSE(slider->dragging());
  EXPECT_EQ(slider->chooseValue(), 10);
  EXPECT_EQ(log.names(), (std::vector<std::string>{"update", "changeValue"}));

  // Later releases elsewhere and frames change nothing.
  platform.stage().pointerMove(at(140));
  platform.frames(2);
  platform.stage().pointerDown({5, 5});
  platform.stage().pointerUp({5, 5});
  EXPECT_EQ(slider->chooseValue(), 10);
  EXPECT_EQ(log.count(Slider::CHANGE_VALUE), 1);
}

// The release falls over clickArea as well as the knob, so it could also pass for a tap; the log
// must still hold a single update and a single changeValue.
TEST_F(SliderTest, ADragReleasedOverTheTrackIsStillOneDrag) {
  build();
  platform.stage().pointerDown(at(kContainerX));
  platform.stage().pointerMove(at(140));
  platform.frames(1);
  platform.stage().pointerUp(at(140));
  EXPECT_EQ(slider->chooseValue(), 20);
  EXPECT_EQ(log.names(), (std::vector<std::string>{"update", "changeValue"}));
}

TEST_F(SliderTest, AKnobDragInsideALongListMovesTheKnobAndNotTheList) {
  auto viewport = Box::make("viewport", {0, 0, 200, 100});
  host->addChild(viewport);
  auto list = std::make_shared<ScrollViewVaro>();
  list->setData(viewport);
  host->addChild(list);
  // Built without build(), since this slider becomes a row of the list and not a child of the
  // host.
  slider = makeSlider();
  log.listen(*slider, {Slider::UPDATE, Slider::CHANGE_VALUE});
  list->addRow(slider);
  list->addRow(Box::make("filler", {0, 0, 200, 400}));
  // Content longer than the 100 high viewport is what lets the list scroll; otherwise its staying
  // still would prove nothing.
  ASSERT_GT(list->contentLength(), 100);

  platform.stage().pointerDown(at(kContainerX));
  // The pointer also goes up by 120 stage units, 60 in the list's, which would scroll the list if
  // it shared the press.
  platform.stage().pointerMove({at(140).x, at(140).y - 120});
  platform.frames(3);
  platform.stage().pointerUp({at(140).x, at(140).y - 120});
  platform.frames(3);
  EXPECT_EQ(slider->chooseValue(), 20);
  EXPECT_DOUBLE_EQ(list->contentContainer()->y(), 0);
  EXPECT_FALSE(list->isMoving());
  EXPECT_EQ(log.names(), (std::vector<std::string>{"update", "changeValue"}));

  // A press beside the knob still scrolls the list.
  platform.stage().pointerDown({at(150).x, at(150).y + 60});
  // The pull runs from host y 50 to -10: it starts below the slider's 40 high tap area but inside
  // the viewport, and drives the content's y below 0.
  platform.stage().pointerMove({at(150).x, at(150).y - 60});
  platform.frames(3);
  EXPECT_LT(list->contentContainer()->y(), 0);
  platform.stage().pointerUp({at(150).x, at(150).y - 60});
}

TEST_F(SliderTest, LeavingTheStageEndsADragWithoutAChange) {
  build();
  platform.stage().pointerDown(at(kContainerX));
  // The fixture still holds the slider, so it outlives its removal and can be put back below. A
  // drag left alive would then follow the pointer to 140 and give 20 instead of 5.
  slider->removeFromParent();
  EXPECT_FALSE(slider->dragging());
  platform.stage().pointerMove(at(140));
  platform.stage().pointerUp(at(140));
  host->addChild(slider);
  platform.stage().pointerMove(at(140));
  platform.frames(2);
  EXPECT_EQ(slider->chooseValue(), 5);
  EXPECT_EQ(log.names(), std::vector<std::string>{"update"});
}

TEST_F(SliderTest, APartMissingFromTheArtIsAnErrorNamingIt) {
  auto slider = std::make_shared<Slider>();
  slider->setName("broken");
  slider->addChild(Box::make("chooseDragBar", {-10, 0, 20, 20}));
  slider->addChild(Box::make("clickArea", {0, 0, 100, 20}));
  try {
    runtime::SymbolLibrary::finishBuild(*slider);
    FAIL() << "built without its ticks";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("lineContainer"), std::string::npos) << e.what();
  }
  // The named parts are all there, but a single tick has no neighbour to measure a step to, so the
  // build must throw.
  auto one = std::make_shared<Slider>();
  auto ticks = Node::create("lineContainer");
  ticks->addChild(Box::make("tick", {0, 0, 2, 2}));
  one->addChild(ticks);
  one->addChild(Box::make("chooseDragBar", {-10, 0, 20, 20}));
  one->addChild(Box::make("clickArea", {0, 0, 100, 20}));
  EXPECT_THROW(runtime::SymbolLibrary::finishBuild(*one), std::logic_error) << "one tick";
}

TEST_F(SliderTest, TheSettingsArtGivesTenTicksOfFiveToFiftyUnderTheKnob) {
  const Node::Ptr made = art::SliderArt::make(platform.harness.runtime().symbols(), "round");
  runtime::SymbolLibrary::finishBuild(*made);
  auto real = std::dynamic_pointer_cast<Slider>(made);
  ASSERT_NE(real, nullptr) << "the art asks for the behaviour";
  ASSERT_EQ(real->ticks().size(), static_cast<std::size_t>(art::SliderArt::kTicks));
  EXPECT_DOUBLE_EQ(real->stepDistance(), art::SliderArt::kStep);
  for (int i = 0; i < art::SliderArt::kTicks; ++i) {
    const Node& tick = *real->ticks()[static_cast<std::size_t>(i)];
    EXPECT_EQ(tick.name(), "tick" + std::to_string(5 * (i + 1)));
    EXPECT_DOUBLE_EQ(tick.x(), art::SliderArt::kFirstTick + art::SliderArt::kStep * i);
  }
  EXPECT_DOUBLE_EQ(real->knob()->x(), art::SliderArt::kFirstTick);
  // The knob lies over the tap area, so a press on it starts a drag and not a tap.
  host->addChild(real);
  const Point knob = real->knob()->localToGlobal({0, art::SliderArt::kTrackY});
  EXPECT_EQ(platform.stage().hitTarget(knob), real->knob());
  // Sends the knob to the far end so that it uncovers the first tick; the same spot must then hit
  // the tap area.
  real->setValue(50);
  const Point first = real->localToGlobal({art::SliderArt::kFirstTick, art::SliderArt::kTrackY});
  EXPECT_EQ(platform.stage().hitTarget(first), real->childByName("clickArea"));
}

}  // namespace
}  // namespace quintara::game::testing
