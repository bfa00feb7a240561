// The list of visible children that drawing, hit tests and bounds walk: it stays the children in
// order less the hidden ones through every change of the tree and of visibility, and the index
// each child keeps of its place stays true.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Clip.h"
#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

using Strings = std::vector<std::string>;

// Turns a list of nodes into names, so that a failed comparison prints something readable.
Strings namesOf(const std::vector<Node*>& nodes) {
  Strings names;
  for (const Node* n : nodes) {
    names.push_back(n->name());
  }
  return names;
}

// What the list must hold: the children in order that are visible themselves.
Strings expectedVisible(const Node& parent) {
  Strings names;
  for (const Node::Ptr& child : parent.children()) {
    if (child->visible()) {
      names.push_back(child->name());
    }
  }
  return names;
}

// Checks the kept list against one computed afresh from the children, then the place of each
// child, both as the child stores it and as the parent finds it. Hidden children are included,
// since they have an index too.
void expectConsistent(const Node& parent) {
  SCOPED_TRACE(parent.name());
  EXPECT_EQ(namesOf(parent.visibleChildren()), expectedVisible(parent));
  for (std::size_t i = 0; i < parent.numChildren(); ++i) {
    EXPECT_EQ(parent.childAt(i)->indexInParent(), i) << parent.childAt(i)->name();
    EXPECT_EQ(parent.childIndex(*parent.childAt(i)), i);
  }
}

class VisibleChildren : public ::testing::Test {
 protected:
  // Finds the node of that name or makes it on first use. The fixture keeps a pointer to each, so
  // a node taken out of the tree stays alive and a later step gets the same one back.
  Node::Ptr child(const std::string& name) {
    for (const Node::Ptr& n : nodes) {
      if (n->name() == name) {
        return n;
      }
    }
    nodes.push_back(Node::create(name));
    return nodes.back();
  }

  testing::StageHarness h;
  Node::Ptr parent = h.stage->addChild(Node::create("parent"));
  Node::Ptr other = h.stage->addChild(Node::create("other"));
  std::vector<Node::Ptr> nodes;
};

// The steps build on one another: each starts from the tree the step before it left, so they
// cannot be reordered or dropped singly.
TEST_F(VisibleChildren, FollowEveryChangeOfTheChildrenAndOfTheirVisibility) {
  const struct {
    const char* what;
    std::function<void()> change;
    Strings visible;  // of parent, after the change
  } steps[] = {
      {"children added",
       [&] {
         for (const char* name : {"a", "b", "c", "d", "e"}) {
           parent->addChild(child(name));
         }
       },
       {"a", "b", "c", "d", "e"}},
      {"two hidden",
       [&] {
         child("b")->setVisible(false);
         child("d")->setVisible(false);
       },
       {"a", "c", "e"}},
      {"hidden child added in the middle",
       [&] {
         auto x = child("x");
         x->setVisible(false);
         // The children become a, x, b, c, d, e. The visible list stays the same, but the indices
         // from b onwards go up by one.
         parent->addChildAt(x, 1);
       },
       {"a", "c", "e"}},
      {"and shown there", [&] { child("x")->setVisible(true); }, {"a", "x", "c", "e"}},
      {"last moved first", [&] { parent->setChildIndex(*child("e"), 0); }, {"e", "a", "x", "c"}},
      {"first moved past the end",
       [&] { parent->setChildIndex(*child("e"), 99); },
       {"a", "x", "c", "e"}},
      {"a hidden one moved", [&] { parent->setChildIndex(*child("d"), 0); }, {"a", "x", "c", "e"}},
      {"re-added: only moved", [&] { parent->addChildAt(child("a"), 3); }, {"x", "a", "c", "e"}},
      {"a visible one removed", [&] { parent->removeChild(*child("c")); }, {"x", "a", "e"}},
      {"a hidden one removed", [&] { parent->removeChild(*child("b")); }, {"x", "a", "e"}},
      {"moved to another parent", [&] { other->addChild(child("a")); }, {"x", "e"}},
      {"hidden after leaving: no trace here", [&] { child("a")->setVisible(false); }, {"x", "e"}},
      {"back, hidden, at the front", [&] { parent->addChildAt(child("a"), 0); }, {"x", "e"}},
      {"all shown again in reverse order",
       [&] {
         // The children are now a, d, x, e with the first two hidden. Going from the back shows d
         // and then a, so each has to be put in front of those already listed, not appended.
         for (auto it = parent->children().rbegin(); it != parent->children().rend(); ++it) {
           (*it)->setVisible(true);
         }
       },
       {"a", "d", "x", "e"}},
      {"shown twice: once in the list",
       [&] { child("x")->setVisible(true); },
       {"a", "d", "x", "e"}},
      {"all removed", [&] { parent->removeChildren(); }, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Compares with the list written by hand for this step; the checks after it also cover the
    // indices, and the other parent, which holds a for a while.
    EXPECT_EQ(namesOf(parent->visibleChildren()), step.visible);
    expectConsistent(*parent);
    expectConsistent(*other);
  }
}

TEST_F(VisibleChildren, StayTrueWhenARemovalListenerPutsTheChildBack) {
  for (const char* name : {"a", "b", "c"}) {
    parent->addChild(child(name));
  }
  // Removing b: its listener puts it back at the front; the removal then takes it from there.
  Subscription back =
      child("b")->subscribe(Event::REMOVED, [&](Event&) { parent->addChildAt(child("b"), 0); });
  // Before the event b stands at index 1, after its listener at 0. A removal that used the old
  // index would take out a instead.
  parent->removeChild(*child("b"));
  EXPECT_EQ(namesOf(parent->visibleChildren()), (Strings{"a", "c"}));
  expectConsistent(*parent);
  back.reset();
  // A listener that moves the leaving child to another parent.
  Subscription away;
  away = child("a")->subscribe(Event::REMOVED, [&](Event&) {
    // Ended before the move, so that a REMOVED event sent by the move itself cannot enter this
    // listener again.
    away.reset();
    other->addChild(child("a"));
  });
  // When the listener returns, a already belongs to the other parent, and the rest of this removal
  // must leave it there.
  parent->removeChild(*child("a"));
  EXPECT_EQ(namesOf(parent->visibleChildren()), (Strings{"c"}));
  EXPECT_EQ(namesOf(other->visibleChildren()), (Strings{"a"}));
  expectConsistent(*parent);
  expectConsistent(*other);
}

TEST_F(VisibleChildren, StayTrueWhileAClipSwapsItsTimelineChildren) {
  auto clip = Clip::create("clip");
  parent->addChild(clip);
  clip->addChild(child("code"));  // added by code: stays above the timeline's children
  const Node::Ptr a = child("a");
  const Node::Ptr b = child("b");
  const Node::Ptr c = child("c");
  // The trailing false hides b on this frame: it is a child of the clip but not in the visible
  // list.
  clip->addFrame(Frame{"", {ChildState{a}, ChildState{b, 0, 0, 1, 1, 0, 1, false}}});
  clip->addFrame(Frame{"", {ChildState{c}, ChildState{a}}});
  clip->addFrame(Frame{"", {ChildState{b}, ChildState{c, 0, 0, 1, 1, 0, 1, false}}});
  // One entry for each pass of the loop. The clip has three frames, so the fourth entry repeats
  // the first: playback has wrapped around.
  const Strings shown[] = {{"a", "code"}, {"c", "a", "code"}, {"b", "code"}, {"a", "code"}};
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(namesOf(clip->visibleChildren()), shown[frame]);
    expectConsistent(*clip);
    // Advances after the checks, so the first pass sees the clip on its first frame.
    h.frame();
  }
}

TEST(VisibleChildrenHits, TheTopmostVisibleChildTakesThePointAmongManyHidden) {
  testing::StageHarness h;
  auto list = h.stage->addChild(Node::create("list"));
  std::vector<Node::Ptr> rows;
  for (int i = 0; i < 1000; ++i) {
    // The even rows over one area, the odd ones beside it; all hidden but three even ones.
    rows.push_back(list->addChild(testing::Box::make("row" + std::to_string(i), {0, 0, 50, 50})));
    // All three visible rows are even and so lie at x 0; the area at x 1000 holds only hidden rows
    // at first.
    rows.back()->setVisible(i == 10 || i == 500 || i == 990);
    rows.back()->setX(i % 2 == 0 ? 0 : 1000);
  }
  EXPECT_EQ(list->visibleChildren().size(), 3u);
  // Later children lie on top, so of rows 10, 500 and 990 the last one takes the point.
  EXPECT_EQ(list->hitTarget({25, 25}), rows[990]);
  EXPECT_EQ(list->hitTarget({1025, 25}), nullptr);
  EXPECT_FALSE(list->hitTestPoint({1025, 25}));
  // Hidden rows do not count: with the odd ones included, the width would be 1050.
  EXPECT_EQ(list->bounds(), (Rect{0, 0, 50, 50}));
  rows[990]->setVisible(false);
  EXPECT_EQ(list->hitTarget({25, 25}), rows[500]);
  // Row 10 goes to the last place and so to the top, and each row that stood after it moves down
  // one index.
  list->setChildIndex(*rows[10], 999);
  EXPECT_EQ(list->hitTarget({25, 25}), rows[10]);
  rows[999]->setX(0);
  rows[999]->setVisible(true);  // now just under row 10
  EXPECT_EQ(list->hitTarget({25, 25}), rows[10]);
  rows[10]->setVisible(false);
  EXPECT_EQ(list->hitTarget({25, 25}), rows[999]);
  // The first visible row at x 1000: it takes the point there and stretches the bounds to 1000 +
  // 50 = 1050.
  rows[1]->setVisible(true);
  EXPECT_EQ(list->hitTarget({1025, 25}), rows[1]);
  EXPECT_TRUE(list->hitTestPoint({1025, 25}));
  EXPECT_EQ(list->bounds(), (Rect{0, 0, 1050, 50}));
}

}  // namespace
}  // namespace quintara::runtime
