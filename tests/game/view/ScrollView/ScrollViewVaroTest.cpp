#include "game/view/ScrollView/ScrollViewVaro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "art/social/ScrollBarArt.h"
#include "art/toolkit/ButtonClip.h"
#include "game/view/button/MobileButton.h"
#include "game/view/scrollBar/ScrollBarVaro.h"
#include "runtime/Event.h"
#include "runtime/Stage.h"
#include "runtime/SymbolLibrary.h"
#include "tests/game/view/FrameViewSupport.h"
#include "tests/support/StageHarness.h"

namespace quintara::game::testing {
namespace {

using runtime::Event;
using runtime::Node;
using runtime::Point;
using runtime::PointerEvent;
using runtime::Rect;
using runtime::Subscription;

constexpr double kRowLength = 100;
constexpr double kOriginX = 100;
constexpr double kOriginY = 50;
constexpr double kMargin = 100;

// A list on the stage at (kOriginX, kOriginY) over rows of kRowLength, each row counting the
// parts of the releases that reach it. On the 1280 x 720 screen the friction is 0.72.
class ScrollViewVaroTest : public ::testing::Test {
 protected:
  // Vertical: a 300 x 500 viewport (five rows). Horizontal: 500 x 100 (five columns with gaps).
  void build(int rows, bool vertical = true, double distance = 0) {
    host = Node::create("host");
    platform.stage().addChild(host);
    list = std::make_shared<ScrollViewVaro>();
    list->isScrollVertical = vertical;
    viewLength = 500;
    viewport = ::quintara::testing::Box::make(
        "viewport", vertical ? Rect{0, 0, 300, viewLength} : Rect{0, 0, viewLength, 100});
    viewport->setPosition(kOriginX, kOriginY);
    host->addChild(viewport);
    list->setData(viewport, distance);
    host->addChild(list);
    addRows(rows);
  }

  void addRows(int count) {
    for (int i = 0; i < count; ++i) {
      list->addRow(makeRow());
    }
  }

  std::shared_ptr<::quintara::testing::Box> makeRow() {
    const int index = static_cast<int>(items.size());
    const bool vertical = list->isScrollVertical;
    auto item = ::quintara::testing::Box::make(
        "row" + std::to_string(index),
        vertical ? Rect{0, 0, 300, kRowLength} : Rect{0, 0, kRowLength, 100});
    items.push_back(item);
    for (std::string_view type :
         {PointerEvent::MOUSE_UP, PointerEvent::TOUCH_END, PointerEvent::CLICK}) {
      listens.push_back(item->subscribe(type, [this](Event& e) { heard.push_back(e.type()); }));
    }
    return item;
  }

  runtime::Stage& stage() { return platform.stage(); }
  double content() const {
    const Node& c = *list->contentContainer();
    return list->isScrollVertical ? c.y() : c.x();
  }
  // A point of the viewport `along` units down (or right) from its start, in its middle across.
  Point inView(double along) const {
    return list->isScrollVertical ? Point{kOriginX + 150, kOriginY + along}
                                  : Point{kOriginX + along, kOriginY + 50};
  }
  Point shifted(Point p, double by) const {
    return list->isScrollVertical ? Point{p.x, p.y + by} : Point{p.x + by, p.y};
  }
  void frames(int count) { platform.frames(count); }
  void tap(Point p) {
    stage().pointerDown(p);
    stage().pointerUp(p);
  }
  int releasesHeard() const { return static_cast<int>(heard.size()); }

  // Moves the pointer from its position by `by` in steps of `step` units, one frame each.
  Point dragBy(Point from, double by, double step = 4) {
    const int steps = static_cast<int>(std::ceil(std::abs(by) / step));
    for (int i = 1; i <= steps; ++i) {
      stage().pointerMove(shifted(from, by * i / steps));
      frames(1);
    }
    return shifted(from, by);
  }
  // A drag that ends with the finger at rest, so its release does not fling.
  void slowDrag(Point from, double by) {
    stage().pointerDown(from);
    const Point to = dragBy(from, by);
    platform.harness.advanceMs(100);
    stage().pointerUp(to);
    frames(2);
  }
  // The end of a drag moving `perSample` units per 25 ms over `samples` samples, released at
  // once after the last: its speed is perSample * 40 / 30 units per frame.
  Point flick(Point from, double perSample, int samples = 6) {
    Point p = from;
    for (int k = 1; k <= samples; ++k) {
      p = shifted(from, perSample * k);
      stage().pointerMove(p);
      platform.harness.advanceMs(25);
    }
    return p;
  }

  // The shown rows form the range [topIndex, bottomIndex], every row in view is shown, and no
  // more than `most` rows are (the range moves from its ends, one row at a time, so at an end of
  // the list a few rows past the margin may stay shown).
  void expectCulled(int most = 11) const {
    const auto& rows = list->rowArray();
    const int n = static_cast<int>(rows.size());
    int shown = 0;
    for (int i = 0; i < n; ++i) {
      const Node& row = *rows[static_cast<std::size_t>(i)];
      const double top = content() + (list->isScrollVertical ? row.y() : row.x());
      const double bottom = top + kRowLength;
      const bool inRange = i >= list->topIndex() && i <= list->bottomIndex();
      EXPECT_EQ(row.visible(), inRange) << "row " << i;
      if (bottom > 0 && top < viewLength) {
        EXPECT_TRUE(row.visible()) << "row " << i << " is in view";
      }
      shown += row.visible() ? 1 : 0;
    }
    EXPECT_LE(shown, most);
  }

  FramePlatform platform;
  Node::Ptr host;
  std::shared_ptr<::quintara::testing::Box> viewport;
  std::shared_ptr<ScrollViewVaro> list;
  double viewLength = 0;
  std::vector<std::shared_ptr<::quintara::testing::Box>> items;
  std::vector<Subscription> listens;
  std::vector<std::string> heard;
};

// ----- setting up

TEST_F(ScrollViewVaroTest, SetDataClipsTheViewportAndStacksRowsWithTheirGap) {
  build(8, /*vertical=*/false, /*distance=*/6);
  ASSERT_TRUE(viewport->clipRect().has_value());
  EXPECT_EQ(*viewport->clipRect(), (Rect{0, 0, 500, 100}));
  EXPECT_EQ(viewport->parent(), list.get());
  EXPECT_EQ(list->contentContainer()->parent(), viewport.get());
  ASSERT_EQ(list->rowArray().size(), 8U);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(list->rowArray()[i]->x(), 106.0 * static_cast<double>(i));
    EXPECT_EQ(items[i]->parent(), list->rowArray()[i].get());
  }
  EXPECT_DOUBLE_EQ(list->contentLength(), 8 * 106.0);
  // The bar lies along the top of the viewport, 5 units in from its corner.
  EXPECT_FALSE(list->scrollBar()->visible());
  EXPECT_DOUBLE_EQ(list->scrollBar()->rotation(), -90);
  EXPECT_DOUBLE_EQ(list->scrollBar()->x(), kOriginX + 5);
  const Rect bar = list->scrollBar()->bounds(list.get());
  EXPECT_NEAR(bar.x, kOriginX + 5, 1e-9);
  EXPECT_NEAR(bar.width, 490, 1e-9);
  EXPECT_EQ(list->scrollBar()->parent(), list.get());
  EXPECT_GT(*list->childIndex(*list->scrollBar()), *list->childIndex(*viewport));
}

TEST_F(ScrollViewVaroTest, TheVerticalBarStandsInsideTheRightEdge) {
  build(20);
  const auto& bar = list->scrollBar();
  EXPECT_DOUBLE_EQ(bar->x(), kOriginX + 300 - bar->getWidth() - 2);
  EXPECT_DOUBLE_EQ(bar->y(), kOriginY + 5);
  EXPECT_NEAR(bar->background->height(), 490, 1e-9);
  // The thumb's full length is the track's less the art's difference; it shows the viewport's
  // share of the list, 500 of 2000.
  const double full = 490 - 2 * art::ScrollBarArt::kThumbInset;
  EXPECT_NEAR(bar->getHeight(), full * 500 / 2000, 1e-9);
  EXPECT_NEAR(bar->scrollChild->y(), art::ScrollBarArt::kThumbInset, 1e-9);
}

TEST_F(ScrollViewVaroTest, RowsPastTheMarginAreHiddenAsTheyAreAdded) {
  build(20);
  // Row 6 starts at 600 = 500 + 100, the last one still shown.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(list->rowArray()[static_cast<std::size_t>(i)]->visible(), i <= 6) << i;
  }
  EXPECT_EQ(list->topIndex(), 0);
  EXPECT_EQ(list->bottomIndex(), 6);
}

// ----- a list that fits its viewport

TEST_F(ScrollViewVaroTest, AShortListNeverMovesAndLetsTapsThrough) {
  build(3);
  const auto& bar = list->scrollBar();
  stage().pointerDown(inView(150));
  Point p = inView(150);
  for (int i = 0; i < 10; ++i) {
    p = shifted(p, -15);
    stage().pointerMove(p);
    frames(1);
    EXPECT_DOUBLE_EQ(content(), 0);
    EXPECT_FALSE(bar->visible());
    EXPECT_FALSE(list->isMoving());
  }
  stage().pointerUp(p);
  frames(70);
  EXPECT_DOUBLE_EQ(content(), 0);
  EXPECT_FALSE(bar->visible());
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "mouseUp");

  heard.clear();
  platform.tap(*items[1]);
  EXPECT_EQ(heard, (std::vector<std::string>{"mouseUp", "touchEnd", "click"}));
}

TEST_F(ScrollViewVaroTest, AListMadeShortAfterScrollingLetsTapsThroughAgain) {
  build(30);
  slowDrag(inView(450), -300);
  ASSERT_LT(content(), -250);
  heard.clear();

  list->removeAll();
  items.clear();
  listens.clear();
  addRows(3);
  EXPECT_DOUBLE_EQ(content(), 0);
  stage().pointerDown(inView(150));
  const Point to = dragBy(inView(150), -100);
  stage().pointerUp(to);
  frames(5);
  EXPECT_DOUBLE_EQ(content(), 0);
  EXPECT_FALSE(list->scrollBar()->visible());
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "mouseUp");

  heard.clear();
  platform.tap(*items[2]);
  EXPECT_EQ(heard, (std::vector<std::string>{"mouseUp", "touchEnd", "click"}));
}

// ----- taps and drags on a long list

TEST_F(ScrollViewVaroTest, ATapOnALongListReachesTheRowAndTheBarFadesOutOverASecond) {
  build(30);
  const auto& bar = list->scrollBar();
  stage().pointerDown(inView(150));
  EXPECT_TRUE(list->isMoving());
  EXPECT_TRUE(bar->visible());
  EXPECT_DOUBLE_EQ(bar->alpha(), 1);
  stage().pointerUp(inView(150));
  EXPECT_EQ(heard, (std::vector<std::string>{"mouseUp", "touchEnd", "click"}));

  frames(1);
  EXPECT_FALSE(list->isMoving());
  EXPECT_DOUBLE_EQ(content(), 0);
  platform.harness.advanceMs(500);
  EXPECT_TRUE(bar->visible());
  EXPECT_GT(bar->alpha(), 0.3);
  EXPECT_LT(bar->alpha(), 0.7);
  platform.harness.advanceMs(600);
  EXPECT_FALSE(bar->visible());
  EXPECT_DOUBLE_EQ(bar->alpha(), 1);
}

struct ReleaseCase {
  const char* name;
  bool vertical;
  double startContent;  // content travel before the press (slow drag, released)
  double out;           // the pointer's way out from the press
  double back;          // and back
  bool reachesRow;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << c.name;
}

class ReleaseRuleTest : public ScrollViewVaroTest,
                        public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseRuleTest, TheReleaseOfADragIsKeptFromTheRows) {
  const ReleaseCase& c = GetParam();
  build(30, c.vertical, c.vertical ? 0 : 6);
  if (c.startContent != 0) {
    slowDrag(inView(450), c.startContent);
  }
  const double before = content();
  heard.clear();

  const Point press = inView(250);
  stage().pointerDown(press);
  Point p = dragBy(press, c.out, 1);
  p = dragBy(p, c.back, 1);
  platform.harness.advanceMs(100);  // at rest: no fling
  stage().pointerUp(p);
  const bool reached = !heard.empty();
  EXPECT_EQ(reached, c.reachesRow) << "content moved " << content() - before;
  if (reached) {
    EXPECT_EQ(heard.front(), "mouseUp");
  } else {
    // Nothing of the release reaches a row: neither its touchEnd nor its click.
    frames(3);
    EXPECT_TRUE(heard.empty());
    tap(inView(250));
    EXPECT_EQ(heard, (std::vector<std::string>{"mouseUp", "touchEnd", "click"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReleaseRuleTest,
    ::testing::Values(ReleaseCase{"vertical_ten_units", true, 0, -10, 0, true},
                      ReleaseCase{"vertical_eleven_units", true, 0, -11, 0, false},
                      ReleaseCase{"vertical_out_and_back_within_ten", true, 0, -10, 8, true},
                      ReleaseCase{"vertical_pointer_far_content_back", true, 0, -30, 30, false},
                      // At the top the content cannot follow a downward pull: only the pointer
                      // moves.
                      ReleaseCase{"vertical_pointer_far_content_at_end", true, 0, 30, 0, false},
                      ReleaseCase{"horizontal_two_units", false, 0, -2, 0, true},
                      ReleaseCase{"horizontal_three_units", false, 0, -3, 0, false},
                      // Horizontal lists go by the content alone.
                      ReleaseCase{"horizontal_pointer_far_content_back", false, 0, -30, 30, true},
                      ReleaseCase{"horizontal_from_the_middle_three_units", false, -200, 3, 0,
                                  false}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

TEST_F(ScrollViewVaroTest, TheKeptReleaseIsHeardBeforeEveryOtherStageListener) {
  build(30);
  int stageCapture = 0;
  int stageBubble = 0;
  const Subscription capture = stage().subscribe(
      PointerEvent::MOUSE_UP, [&](Event&) { ++stageCapture; }, true, 1000);
  const Subscription bubble =
      stage().subscribe(PointerEvent::MOUSE_UP, [&](Event&) { ++stageBubble; });
  slowDrag(inView(400), -100);
  EXPECT_EQ(stageCapture, 0);
  EXPECT_EQ(stageBubble, 0);
  EXPECT_TRUE(heard.empty());
  // A release that is let through goes everywhere as usual.
  tap(inView(250));
  EXPECT_EQ(stageCapture, 1);
  EXPECT_EQ(stageBubble, 1);
}

TEST_F(ScrollViewVaroTest, ADragFollowsTheFingerWithinTheEnds) {
  build(10);  // content 1000, lowest position -500
  stage().pointerDown(inView(450));
  Point p = dragBy(inView(450), -120);
  EXPECT_DOUBLE_EQ(content(), -120);
  p = dragBy(p, 60);
  EXPECT_DOUBLE_EQ(content(), -60);
  p = dragBy(p, 200, 20);
  EXPECT_DOUBLE_EQ(content(), 0);
  p = dragBy(p, -700, 20);  // past the bottom end
  EXPECT_DOUBLE_EQ(content(), -500);
  // The thumb reaches the track's end with the content.
  const auto& bar = list->scrollBar();
  const Rect track = bar->background->bounds(bar.get());
  const Rect thumb = bar->scrollChild->bounds(bar.get());
  EXPECT_NEAR(thumb.bottom(), track.bottom() - 2, 1e-9);
  platform.harness.advanceMs(100);
  stage().pointerUp(p);
}

TEST_F(ScrollViewVaroTest, AButtonInARowLosesItsPressedLookWhenTheDragsReleaseIsKept) {
  build(0);
  std::shared_ptr<MobileButton> button;
  for (int i = 0; i < 20; ++i) {
    auto clip = art::ButtonClip::make(
        platform.harness.runtime().symbols(), "button",
        art::ButtonClip::panelFace(
            {{0, 0, 300, kRowLength}, art::Panel::frame(), "GO", {}, {}, {}}));
    runtime::SymbolLibrary::finishBuild(*clip);
    if (i == 3) {
      button = std::dynamic_pointer_cast<MobileButton>(clip);
    }
    list->addRow(clip);
  }
  ASSERT_TRUE(button);
  int acted = 0;
  const Subscription act = button->subscribe(PointerEvent::MOUSE_UP, [&acted](Event&) { ++acted; });
  // The button moves with the finger, so the finger never leaves it.
  const Point p = FramePlatform::centre(*button);
  stage().pointerDown(p);
  EXPECT_EQ(button->currentFrameLabel(), "over");
  const Point to = dragBy(p, -50);
  EXPECT_EQ(button->currentFrameLabel(), "over");
  platform.harness.advanceMs(100);
  stage().pointerUp(to);
  EXPECT_EQ(acted, 0);
  EXPECT_EQ(button->currentFrame(), 1);
}

// ----- flings

struct FlingCase {
  const char* name;
  double perSample;  // units per 25 ms
  double speed;      // units per frame it gives
};
void PrintTo(const FlingCase& c, std::ostream* os) {
  *os << c.name;
}

class FlingSpeedTest : public ScrollViewVaroTest,
                       public ::testing::WithParamInterface<FlingCase> {};

TEST_P(FlingSpeedTest, TheReleaseSpeedComesFromTheLastSamples) {
  const FlingCase& c = GetParam();
  build(100);
  // A slow start, then the last samples at the case's speed.
  stage().pointerDown(inView(480));
  Point p = flick(inView(480), -3, 8);
  p = flick(p, c.perSample);
  stage().pointerUp(p);
  EXPECT_DOUBLE_EQ(list->speed(), c.speed);
  EXPECT_DOUBLE_EQ(std::abs(list->friction()), 0.72);
  const double released = content();
  frames(1);
  if (c.speed == 0) {
    EXPECT_DOUBLE_EQ(content(), released);
    EXPECT_FALSE(list->isMoving());
  } else {
    EXPECT_DOUBLE_EQ(content(), released + c.speed);
    EXPECT_TRUE(list->isMoving());
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, FlingSpeedTest,
                         ::testing::Values(FlingCase{"at_rest", 0, 0},
                                           FlingCase{"slow_300_px_per_s", -7.5, 0},  // speed 10
                                           FlingCase{"slow_downwards", 7, 0},
                                           FlingCase{"fast_330_px_per_s", -8.25, -11},
                                           FlingCase{"fast_1080_px_per_s", -27, -36}),
                         [](const ::testing::TestParamInfo<FlingCase>& info) {
                           return info.param.name;
                         });

TEST_F(ScrollViewVaroTest, AFlingSlowsByTheDisplaysFrictionUntilItStops) {
  build(100);
  stage().pointerDown(inView(480));
  stage().pointerUp(flick(inView(480), -27));
  ASSERT_DOUBLE_EQ(list->speed(), -36);
  ASSERT_DOUBLE_EQ(list->friction(), -0.72);

  std::vector<double> moves;
  double last = content();
  for (int i = 0; i < 80 && list->isMoving(); ++i) {
    frames(1);
    moves.push_back(content() - last);
    last = content();
  }
  EXPECT_FALSE(list->isMoving());
  // 36, 35.28, 34.56, ... 0.72: fifty moves (summed in floating point, the speed left after
  // the fiftieth may exceed 0.72 by rounding, and one more frame moves by nothing).
  ASSERT_GE(moves.size(), 50U);
  ASSERT_LE(moves.size(), 51U);
  for (std::size_t k = 0; k < 50; ++k) {
    EXPECT_NEAR(moves[k], -(36 - 0.72 * static_cast<double>(k)), 1e-9) << k;
  }
  if (moves.size() == 51) {
    EXPECT_NEAR(moves[50], 0, 1e-9);
  }
  frames(5);
  EXPECT_DOUBLE_EQ(content(), last);
}

struct EndCase {
  const char* name;
  double before;     // a slow drag first
  double perSample;  // then the flick
  double end;
};
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class FlingEndTest : public ScrollViewVaroTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FlingEndTest, AFlingStopsExactlyAtTheEnd) {
  const EndCase& c = GetParam();
  build(12);  // ends at 0 and -700
  if (c.before != 0) {
    slowDrag(inView(450), c.before);
  }
  const Point from = c.perSample < 0 ? inView(450) : inView(50);
  stage().pointerDown(from);
  stage().pointerUp(flick(from, c.perSample));
  ASSERT_TRUE(list->isMoving());
  for (int i = 0; i < 100 && list->isMoving(); ++i) {
    frames(1);
    EXPECT_GE(content(), -700);
    EXPECT_LE(content(), 0);
  }
  EXPECT_FALSE(list->isMoving());
  EXPECT_DOUBLE_EQ(content(), c.end);
  frames(10);
  EXPECT_DOUBLE_EQ(content(), c.end);
  expectCulled();
}

INSTANTIATE_TEST_SUITE_P(Ends, FlingEndTest,
                         ::testing::Values(EndCase{"bottom", -300, -27, -700},
                                           EndCase{"top", -300, 27, 0}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                           return info.param.name;
                         });

struct CatchCase {
  const char* name;
  double perSample;
  int samples;
};
void PrintTo(const CatchCase& c, std::ostream* os) {
  *os << c.name;
}

class CatchTest : public ScrollViewVaroTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(CatchTest, APressDuringAFlingCatchesItAndItsReleaseStaysFromTheRows) {
  const CatchCase& c = GetParam();
  build(100);
  stage().pointerDown(inView(450));
  stage().pointerUp(flick(inView(450), c.perSample, c.samples));
  ASSERT_NE(list->speed(), 0);
  heard.clear();
  frames(4);
  ASSERT_TRUE(list->isMoving());

  stage().pointerDown(inView(250));
  EXPECT_EQ(list->speed(), 0);
  const double caught = content();
  frames(3);
  EXPECT_DOUBLE_EQ(content(), caught);
  stage().pointerUp(inView(250));
  EXPECT_TRUE(heard.empty());
  frames(3);
  EXPECT_DOUBLE_EQ(content(), caught);
  EXPECT_FALSE(list->isMoving());

  // The list at rest: a tap reaches its row again.
  tap(inView(250));
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "mouseUp");
}

INSTANTIATE_TEST_SUITE_P(
    Flings, CatchTest,
    ::testing::Values(CatchCase{"after_a_kept_release", -27, 6},
                      // A flick of 9 units in 25 ms: its own release reached the rows.
                      CatchCase{"after_a_short_flick", -9, 1}),
    [](const ::testing::TestParamInfo<CatchCase>& info) { return info.param.name; });

// ----- refilling and growing

TEST_F(ScrollViewVaroTest, RefillingWithoutResetKeepsThePosition) {
  build(40);
  slowDrag(inView(490), -400);
  slowDrag(inView(490), -380);
  const double before = content();
  ASSERT_NEAR(before, -780, 1e-9);

  const std::vector<Node::Ptr> removed = list->removeAll(false);
  ASSERT_EQ(removed.size(), 40U);
  for (std::size_t i = 0; i < removed.size(); ++i) {
    EXPECT_EQ(removed[i], items[i]);
    EXPECT_EQ(removed[i]->parent(), nullptr);
  }
  EXPECT_TRUE(list->rowArray().empty());
  EXPECT_EQ(list->contentContainer()->numChildren(), 0U);
  EXPECT_FALSE(list->isResetScroll);
  EXPECT_DOUBLE_EQ(content(), 0);

  for (const Node::Ptr& item : removed) {
    list->addRow(item);
  }
  list->updateScroll();
  list->recheckTopAndBottom();
  EXPECT_NEAR(content(), before, 1e-9);
  expectCulled();
}

TEST_F(ScrollViewVaroTest, RemovingWithResetStartsAtTheTop) {
  build(40);
  slowDrag(inView(490), -400);
  list->removeAll(true);
  EXPECT_TRUE(list->isResetScroll);
  addRows(40);
  EXPECT_DOUBLE_EQ(content(), 0);
  const auto& bar = list->scrollBar();
  EXPECT_NEAR(bar->scrollChild->y(), 2, 1e-9);
  expectCulled();
}

TEST_F(ScrollViewVaroTest, AddingRowsToAScrolledListKeepsItsProportion) {
  build(20);  // 2000 long
  slowDrag(inView(490), -400);
  slowDrag(inView(490), -350);
  ASSERT_NEAR(content(), -750, 1e-9);
  for (int n = 21; n <= 60; ++n) {
    addRows(1);
    EXPECT_NEAR(content() / list->contentLength(), -750.0 / 2000.0, 1e-9) << n << " rows";
  }
  EXPECT_FALSE(list->scrollBar()->visible());
}

// ----- culling

TEST_F(ScrollViewVaroTest, OnlyTheRowsNearTheViewportStayShown) {
  build(200);
  stage().pointerDown(inView(490));
  Point p = dragBy(inView(490), -450, 7);
  expectCulled();
  p = dragBy(p, 200, 9);
  expectCulled();
  stage().pointerUp(flick(p, -30, 5));
  // Away from the ends the range keeps to the viewport and its margins: from a row whose
  // bottom is 100 above the viewport to the row after the last one starting within 100 below it.
  while (list->isMoving()) {
    frames(1);
    expectCulled(10);
  }
  EXPECT_LT(content(), -900);
}

TEST_F(ScrollViewVaroTest, RecheckFindsTheRangeForAnyPosition) {
  build(50);
  stage().pointerDown(inView(490));
  const Point p = dragBy(inView(490), -480, 8);
  platform.harness.advanceMs(100);
  stage().pointerUp(p);
  frames(2);
  ASSERT_DOUBLE_EQ(content(), -480);
  // Rows 1 and 2 end more than 100 above the viewport, row 11 starts more than 100 below it;
  // the range runs from the row before the last one above to the row before the first below.
  list->recheckTopAndBottom();
  EXPECT_EQ(list->topIndex(), 1);
  EXPECT_EQ(list->bottomIndex(), 10);
  expectCulled();

  slowDrag(inView(20), 480);
  ASSERT_DOUBLE_EQ(content(), 0);
  list->recheckTopAndBottom();
  EXPECT_EQ(list->topIndex(), 0);
  EXPECT_EQ(list->bottomIndex(), 6);
  expectCulled();
}

// ----- the stage

TEST_F(ScrollViewVaroTest, LeavingTheStageStopsTheTimersAndTheFrameStep) {
  build(30);
  const std::size_t tasksAtRest = platform.harness.loop().pendingTasks();
  stage().pointerDown(inView(400));
  Point p = dragBy(inView(400), -100);
  ASSERT_TRUE(list->isMoving());
  ASSERT_GT(platform.harness.loop().pendingTasks(), tasksAtRest);

  host->removeChild(*list);
  EXPECT_FALSE(list->isMoving());
  EXPECT_FALSE(list->scrollBar()->visible());
  platform.harness.advanceMs(100);
  EXPECT_EQ(platform.harness.loop().pendingTasks(), tasksAtRest);

  // The release that follows is no longer the list's.
  host->addChild(list);
  const double at = content();
  const Subscription anyRelease = stage().subscribe(
      PointerEvent::MOUSE_UP, [this](Event& e) { heard.push_back("stage " + e.type()); });
  p = dragBy(p, -50);
  stage().pointerUp(p);
  EXPECT_NE(std::find(heard.begin(), heard.end(), "stage mouseUp"), heard.end());
  frames(5);
  EXPECT_DOUBLE_EQ(content(), at);
  EXPECT_FALSE(list->isMoving());
}

}  // namespace
}  // namespace quintara::game::testing
