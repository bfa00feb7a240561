// Capture, target and bubble phases over the display tree, stopping, and listeners that change
// or destroy the tree under a running dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Node.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

using testing::EventRecorder;
using Strings = std::vector<std::string>;

// Builds the chain stage > root > mid > leaf for each test and puts two recording listeners for
// "e" on every node, one for capture and one plain. The tests dispatch from a deep node and
// compare what was heard, in order, with a full expected list, so a missing, doubled or misplaced
// call fails alike. Some tests add listeners of their own that stop the event, remove nodes or
// read pointer coordinates while the dispatch runs. Since gtest makes a new fixture per test,
// changes to the tree don't carry over.
class NodeEvents : public ::testing::Test {
 protected:
  NodeEvents() {
    root = h.stage->addChild(Node::create("root"));
    mid = root->addChild(Node::create("mid"));
    leaf = mid->addChild(Node::create("leaf"));
    const EventRecorder::Options capture{.capture = true, .withPhase = true};
    const EventRecorder::Options plain{.capture = false, .withPhase = true};
    // The stage is cast to Node* because a braced list in a range-for needs one common element
    // type.
    for (Node* n : {static_cast<Node*>(h.stage.get()), root.get(), mid.get(), leaf.get()}) {
      recorder.listen(*n, {"e"}, n->name(), capture);
      recorder.listen(*n, {"e"}, n->name(), plain);
    }
  }

  testing::StageHarness h;
  Node::Ptr root, mid, leaf;
  EventRecorder recorder;
};

// Four nodes with two listeners each could give eight entries, but seven are expected: at the
// target the leaf's capture listener stays silent and its plain one reports.
TEST_F(NodeEvents, BubblingEventGoesDownThenUpCaptureListenersOnlyInCapture) {
  Event e{"e", true};
  EXPECT_TRUE(leaf->dispatchEvent(e));
  EXPECT_EQ(recorder.events(),
            (Strings{"stage:e@capture", "root:e@capture", "mid:e@capture", "leaf:e@target",
                     "mid:e@bubble", "root:e@bubble", "stage:e@bubble"}));
  // Once the dispatch returns, the event no longer points to a node, so reading it later can't
  // reach one that has since died.
  EXPECT_EQ(e.phase(), EventPhase::None);
  EXPECT_EQ(e.currentTarget(), nullptr);
}

// The second constructor argument turns off the way up; the capture phase still runs from the
// stage down.
TEST_F(NodeEvents, NonBubblingEventStopsAtTheTarget) {
  Event e{"e", false};
  leaf->dispatchEvent(e);
  EXPECT_EQ(recorder.events(),
            (Strings{"stage:e@capture", "root:e@capture", "mid:e@capture", "leaf:e@target"}));
}

TEST_F(NodeEvents, StoppingAtALevel) {
  struct Case {
    const char* name;
    bool capture;  // where the stopping listener sits on "mid"
    bool immediate;
    Strings expected;
  };
  const Case cases[] = {
      {"stopPropagation in capture",
       true,
       false,
       {"stage:e@capture", "root:e@capture", "mid:stopper", "mid:e@capture"}},
      {"stopImmediatePropagation in capture",
       true,
       true,
       {"stage:e@capture", "root:e@capture", "mid:stopper"}},
      {"stopPropagation while bubbling",
       false,
       false,
       {"stage:e@capture", "root:e@capture", "mid:e@capture", "leaf:e@target", "mid:stopper",
        "mid:e@bubble"}},
      {"stopImmediatePropagation while bubbling",
       false,
       true,
       {"stage:e@capture", "root:e@capture", "mid:e@capture", "leaf:e@target", "mid:stopper"}},
  };
  for (const Case& c : cases) {
    recorder.clear();
    // Higher priority, so it runs before the recorder on the same node and phase.
    Strings seen;
    // The subscription ends with this pass of the loop and takes its listener along, so the next
    // case meets one stopper and not two.
    Subscription stopper = mid->subscribe(
        "e",
        [&](Event& e) {
          // Drains what was recorded before the stop, so the marker lands at its true place; later
          // entries are appended after the dispatch. In the first case that gives stage and root,
          // the marker, then "mid:e@capture", because plain stopping still lets the other
          // listeners on mid run.
          seen = recorder.take();
          seen.push_back("mid:stopper");
          c.immediate ? e.stopImmediatePropagation() : e.stopPropagation();
        },
        c.capture, 10);
    Event e{"e", true};
    // A stopped dispatch returns false, even when it was stopped after the target had been
    // reached.
    EXPECT_FALSE(leaf->dispatchEvent(e)) << c.name;
    for (std::string& s : recorder.take()) {
      seen.push_back(std::move(s));
    }
    EXPECT_EQ(seen, c.expected) << c.name;
  }
}

TEST_F(NodeEvents, AHandlerClosesItsOwnWindow) {
  // layer / window / closeButton: the button's handler removes the window; nothing else holds
  // it, so it is destroyed in the middle of the dispatch.
  auto layer = h.stage->addChild(Node::create("layer"));
  auto button = Node::create("closeButton");
  std::weak_ptr<Node> window;
  {
    // This strong pointer ends with the block, which leaves the layer as the window's owner.
    auto w = layer->addChild(Node::create("window"));
    w->addChild(button);
    recorder.listen(*w, {"click"}, "window");
    window = w;
  }
  recorder.listen(*layer, {"click"}, "layer");
  recorder.listen(*h.stage, {"click"}, "stage");
  bool buttonAliveAfter = false;
  button->addEventListener("click", [&](Event&) {
    // The pointer from lock() dies at the end of this statement, so the next one can find the
    // window gone. Keeping it in a named variable would keep the window alive and fail the check.
    window.lock()->removeFromParent();
    EXPECT_TRUE(window.expired());
  });
  // A listener stored in the button that captured a shared pointer to it would form a cycle, and
  // the button would never expire.
  std::weak_ptr<Node> watchButton = button;
  // Listeners of equal priority run in the order they were added, so this one runs when the window
  // is already destroyed.
  button->addEventListener("click", [&](Event& e) {
    const Node::Ptr alive = watchButton.lock();
    buttonAliveAfter = alive && e.currentTarget() == alive.get();
  });
  PointerEvent click{"click", 0, 0};
  button.reset();  // only the dispatch keeps it now
  watchButton.lock()->dispatchEvent(click);
  EXPECT_TRUE(buttonAliveAfter) << "the target stays alive for its whole dispatch";
  EXPECT_TRUE(watchButton.expired()) << "and goes once the dispatch has ended";
  // The destroyed window is skipped; the rest of the path (taken before the dispatch) hears it.
  EXPECT_EQ(recorder.events(), (Strings{"layer:click", "stage:click"}));
}

TEST_F(NodeEvents, ARemovedNodeOfThePathStillHearsTheEvent) {
  auto keep = mid;
  // Runs at the target, between mid's capture and bubble turns. Mid leaves with the leaf still
  // below it, yet the expected list is that of an undisturbed dispatch. Unlike the closed window,
  // mid is still held by the fixture and can be called.
  leaf->addEventListener("e", [&](Event&) { mid->removeFromParent(); });
  Event e{"e", true};
  leaf->dispatchEvent(e);
  EXPECT_EQ(recorder.events(),
            (Strings{"stage:e@capture", "root:e@capture", "mid:e@capture", "leaf:e@target",
                     "mid:e@bubble", "root:e@bubble", "stage:e@bubble"}));
  EXPECT_FALSE(mid->onStage());
}

TEST_F(NodeEvents, PointerEventsCarryLocalCoordinatesOfTheCurrentTarget) {
  root->setPosition(100, 50);
  mid->setScale(2);
  std::vector<Point> locals;
  for (Node* n : {root.get(), mid.get(), leaf.get()}) {
    n->addEventListener("p", [&](Event& e) {
      const auto* p = e.as<PointerEvent>();
      locals.push_back({p->localX(), p->localY()});
    });
  }
  PointerEvent e{"p", 120, 70};
  leaf->dispatchEvent(e);
  // The entries come in bubbling order: leaf, mid, root. Root sits at (100, 50), so (120, 70)
  // becomes (20, 20) there; mid's scale of 2 halves that to (10, 10), and the leaf adds no
  // transform of its own.
  EXPECT_EQ(locals, (std::vector<Point>{{10, 10}, {10, 10}, {20, 20}}));
}

}  // namespace
}  // namespace quintara::runtime
