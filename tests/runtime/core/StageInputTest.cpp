// Pointer and key routing of the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Stage.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

using testing::Box;
using testing::EventRecorder;
using Strings = std::vector<std::string>;

// Two 50 by 50 boxes with a gap between them: a spans x 0 to 50 and b spans x 100 to 150. A point
// such as (300, 300) hits neither, which the tests use as empty space.
class StageInput : public ::testing::Test {
 protected:
  StageInput() {
    a = h.stage->addChild(Box::make("a", {0, 0, 50, 50}));
    b = h.stage->addChild(Box::make("b", {100, 0, 50, 50}));
  }

  testing::StageHarness h;
  Node::Ptr a, b;
  EventRecorder r;
};

TEST_F(StageInput, ClickOnlyWhenPressAndReleaseHitTheSameTarget) {
  struct Case {
    const char* name;
    std::vector<Point> moves;  // between press and release
    Point press, release;
    Strings expected;
  };
  const Case cases[] = {
      {"same target", {}, {10, 10}, {20, 20}, {"a:mouseUp", "a:click"}},
      {"released on another node", {}, {10, 10}, {110, 10}, {"b:mouseUp"}},
      {"slid off and back", {{110, 10}, {300, 300}}, {10, 10}, {10, 10}, {"a:mouseUp", "a:click"}},
      {"pressed on nothing, released on a node", {}, {300, 300}, {10, 10}, {"a:mouseUp"}},
  };
  for (const Case& c : cases) {
    // A recorder per case instead of the fixture's r, so each comparison starts from an empty list
    // and a failing case does not spoil the next.
    EventRecorder rec;
    rec.listen(*a, {PointerEvent::MOUSE_UP, PointerEvent::CLICK}, "a");
    rec.listen(*b, {PointerEvent::MOUSE_UP, PointerEvent::CLICK}, "b");
    h.stage->pointerDown(c.press);
    // These moves happen with the pointer pressed. The third case crosses b and empty space and
    // still ends in a click, so only the targets of the press and of the release decide.
    for (Point p : c.moves) {
      h.stage->pointerMove(p);
    }
    h.stage->pointerUp(c.release);
    EXPECT_EQ(rec.events(), c.expected) << c.name;
  }
}

// The stage listens for mouseUp alone, so its entry between a:mouseUp and a:touchEnd shows that
// mouseUp finishes bubbling before touchEnd is sent. The second press and release, over empty
// space, add just one more stage:mouseUp.
TEST_F(StageInput, PressSendsMouseDownThenTouchBeginReleaseBubblesToTheStage) {
  r.listen(*a,
           {PointerEvent::MOUSE_DOWN, PointerEvent::TOUCH_BEGIN, PointerEvent::MOUSE_UP,
            PointerEvent::TOUCH_END},
           "a");
  r.listen(*h.stage, {PointerEvent::MOUSE_UP}, "stage");
  h.stage->pointerDown({10, 10});
  h.stage->pointerUp({10, 10});
  h.stage->pointerDown({400, 400});  // nothing there: the stage itself is the target
  h.stage->pointerUp({400, 400});
  EXPECT_EQ(r.events(), (Strings{"a:mouseDown", "a:touchBegin", "a:mouseUp", "stage:mouseUp",
                                 "a:touchEnd", "stage:mouseUp"}));
  // The position outlives the release: it stays at the last point given, while the pressed state
  // is cleared.
  EXPECT_EQ(h.stage->pointerPosition(), (Point{400, 400}));
  EXPECT_FALSE(h.stage->pointerPressed());
}

TEST_F(StageInput, AStageCaptureListenerCanKeepTheReleaseFromTheTarget) {
  // As a scroll view does after a drag: heard first, stopped there.
  r.listen(*a, {PointerEvent::MOUSE_UP, PointerEvent::CLICK}, "a");
  // Capture reaches the stage before the target, so stopping the event here keeps a's own mouseUp
  // listener from running. The subscription is held in a local to keep the listener in place
  // during the tap.
  Subscription stop = h.stage->subscribe(
      PointerEvent::MOUSE_UP, [](Event& e) { e.stopImmediatePropagation(); }, true, 1000);
  h.tap({10, 10});
  // The click is an event of its own: stopping mouseUp does not cancel it.
  EXPECT_EQ(r.events(), (Strings{"a:click"}));
}

TEST_F(StageInput, OverAndOutFollowThePointerBetweenTargets) {
  for (auto& [node, name] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
    r.listen(*node,
             {PointerEvent::MOUSE_OVER, PointerEvent::MOUSE_OUT, PointerEvent::ROLL_OVER,
              PointerEvent::ROLL_OUT},
             name);
  }
  h.stage->pointerMove({10, 10});
  h.stage->pointerMove({20, 20});  // same target: nothing
  // One move from a to b yields four events, both of a's out events before b's over events.
  h.stage->pointerMove({110, 10});
  // Leaving for empty space must still send b its out events, though no other box is entered.
  h.stage->pointerMove({300, 300});
  EXPECT_EQ(r.events(), (Strings{"a:mouseOver", "a:rollOver", "a:mouseOut", "a:rollOut",
                                 "b:mouseOver", "b:rollOver", "b:mouseOut", "b:rollOut"}));
}

TEST_F(StageInput, TargetRemovedByItsPressHandlerGetsNoClick) {
  r.listen(*a, {PointerEvent::CLICK}, "a");
  // The fixture's pointer keeps a alive after it leaves the tree. By the time of the release a is
  // no longer under the point, so press and release have different targets and no click follows.
  a->addEventListener(PointerEvent::MOUSE_DOWN, [&](Event&) { a->removeFromParent(); });
  h.tap({10, 10});
  EXPECT_TRUE(r.events().empty());
}

// A box that accepts the focus; a press on a plain box such as a clears it instead.
class Field : public Box {
 public:
  using Box::Box;
  bool focusable() const override { return true; }
};

TEST_F(StageInput, KeysGoToTheFocusOrTheStage) {
  auto field = std::make_shared<Field>(Rect{0, 0, 50, 20});
  field->setName("field");
  field->setPosition(0, 200);
  h.stage->addChild(field);
  r.listen(*field, {KeyEvent::KEY_DOWN, KeyEvent::KEY_UP, Event::FOCUS_IN, Event::FOCUS_OUT},
           "field");
  r.listen(*h.stage, {KeyEvent::KEY_DOWN}, "stage");
  // With no focus yet, the key goes straight to the stage, which gives the first stage:keyDown of
  // the expected list.
  h.stage->key("Enter");
  // The field lies at y 200 and is 20 high, so (10, 210) is inside it.
  h.tap({10, 210});  // a press on a focusable node focuses it
  EXPECT_EQ(h.stage->focus(), field.get());
  // One call sends both keyDown and keyUp. The stage listens for keyDown alone, so the keyUp shows
  // up once, from the field.
  h.stage->key("x");
  h.tap({10, 10});  // a press elsewhere takes the focus away
  EXPECT_EQ(h.stage->focus(), nullptr);
  // keyDown bubbles from the field to the stage.
  EXPECT_EQ(r.events(), (Strings{"stage:keyDown", "field:focusIn", "field:keyDown", "stage:keyDown",
                                 "field:keyUp", "field:focusOut"}));
  h.stage->setFocus(field);
  field->removeFromParent();
  EXPECT_EQ(h.stage->focus(), nullptr) << "a focus off the stage does not count";
}

TEST_F(StageInput, TextInputGoesToTheFocus) {
  auto field = std::make_shared<Field>(Rect{0, 0, 50, 20});
  h.stage->addChild(field);
  h.stage->setFocus(field);
  std::string typed;
  field->addEventListener(TextEvent::TEXT_INPUT,
                          [&](Event& e) { typed += e.as<TextEvent>()->text(); });
  // The text holds a non-ASCII letter, which must arrive whole. Since the listener appends, a
  // second delivery would show as doubled text.
  h.stage->textInput("hé");
  EXPECT_EQ(typed, "hé");
}

TEST_F(StageInput, ResizeAndUrlsAreReported) {
  int resizes = 0;
  h.stage->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
  h.stage->resize(800, 600);
  // The same size again sends no event, which is why the count stays at 1.
  h.stage->resize(800, 600);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(h.stage->stageWidth(), 800);
  std::string opened;
  h.stage->setUrlOpener([&](const std::string& url) { opened = url; });
  h.stage->openUrl("https://example.org/page");
  EXPECT_EQ(opened, "https://example.org/page");
  // Besides going to the opener, the address is kept in the stage's own list.
  EXPECT_EQ(h.stage->openedUrls(), (Strings{"https://example.org/page"}));
}

}  // namespace
}  // namespace quintara::runtime
