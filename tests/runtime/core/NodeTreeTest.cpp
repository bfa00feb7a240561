// Children in order, lookups by name, and the tree notifications to whole subtrees.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Node.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

using testing::EventRecorder;
using Strings = std::vector<std::string>;

// Builds a detached tree in which a holds b and d, and b holds c, then checks how joining, leaving
// and moving affect its links and notifications. The members are initialised in declaration order,
// which the chain needs because b, c and d are added to nodes made before them. The notification
// tests attach a recorder to all four nodes, change the tree and compare the log, where
// depth-first order reads a, b, c, d. Other tests cover child order, lookups and ownership, using
// weak pointers to see when a node dies.
struct Subtree {
  Node::Ptr a = Node::create("a");
  Node::Ptr b = a->addChild(Node::create("b"));
  Node::Ptr c = b->addChild(Node::create("c"));
  Node::Ptr d = a->addChild(Node::create("d"));
};

void listenAll(EventRecorder& r, const Subtree& t) {
  for (const Node::Ptr& n : {t.a, t.b, t.c, t.d}) {
    r.listen(*n, {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE},
             n->name());
  }
}

TEST(NodeTree, JoiningAndLeavingTheStageNotifiesTheWholeSubtree) {
  testing::StageHarness h;
  Subtree t;
  EventRecorder r;
  listenAll(r, t);
  h.stage->addChild(t.a);
  // Reading with take() also empties the recorder, so the check after the removal sees new entries
  // alone. "added" goes to the top node that was attached, while "addedToStage" reaches each node
  // below it too.
  EXPECT_EQ(r.take(), (Strings{"a:added", "a:addedToStage", "b:addedToStage", "c:addedToStage",
                               "d:addedToStage"}));
  EXPECT_TRUE(t.c->onStage());
  EXPECT_EQ(t.c->stage(), h.stage.get());

  bool stageSetWhileLeaving = false;
  // The stage pointer must still be set while this event is dispatched, so a listener can undo
  // what it registered there; it is cleared afterwards.
  t.c->addEventListener(Event::REMOVED_FROM_STAGE,
                        [&](Event&) { stageSetWhileLeaving = t.c->stage() == h.stage.get(); });
  h.stage->removeChild(*t.a);
  EXPECT_EQ(r.take(), (Strings{"a:removed", "a:removedFromStage", "b:removedFromStage",
                               "c:removedFromStage", "d:removedFromStage"}));
  EXPECT_TRUE(stageSetWhileLeaving);
  EXPECT_FALSE(t.c->onStage());
  EXPECT_EQ(t.a->parent(), nullptr);
}

// With no stage above the parent, the nodes below a hear nothing, since neither of their own links
// changes.
TEST(NodeTree, OffStageTreesGetOnlyAddedAndRemoved) {
  Subtree t;
  EventRecorder r;
  listenAll(r, t);
  auto parent = Node::create("parent");
  parent->addChild(t.a);
  parent->removeChild(*t.a);
  EXPECT_EQ(r.events(), (Strings{"a:added", "a:removed"}));
}

TEST(NodeTree, MovingBetweenParentsOnTheStageLeavesThenJoins) {
  testing::StageHarness h;
  auto left = h.stage->addChild(Node::create("left"));
  auto right = h.stage->addChild(Node::create("right"));
  Subtree t;
  left->addChild(t.a);
  // Attached after the first addChild, so the log holds the move alone.
  EventRecorder r;
  listenAll(r, t);
  // Adding a node that already has a parent detaches it first. The whole subtree finishes leaving
  // before a hears "added", even though both parents are on the same stage.
  right->addChild(t.a);
  EXPECT_EQ(r.take(),
            (Strings{"a:removed", "a:removedFromStage", "b:removedFromStage", "c:removedFromStage",
                     "d:removedFromStage", "a:added", "a:addedToStage", "b:addedToStage",
                     "c:addedToStage", "d:addedToStage"}));
  EXPECT_EQ(left->numChildren(), 0u);
  EXPECT_EQ(t.a->parent(), right.get());
}

TEST(NodeTree, AListenerThatRemovesPartOfTheLeavingSubtreeNotifiesEachNodeOnce) {
  testing::StageHarness h;
  Subtree t;
  h.stage->addChild(t.a);
  EventRecorder r;
  listenAll(r, t);
  // Added after the recorder's listener on a, so "a:removedFromStage" is logged before this
  // removal starts. The nested removal then runs to its end before the outer one goes on to b and
  // d.
  t.a->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { t.b->removeChild(*t.c); });
  h.stage->removeChild(*t.a);
  // "removed" of c bubbles through b and a; c leaves the stage inside the listener, so the outer
  // notification skips it.
  EXPECT_EQ(r.take(),
            (Strings{"a:removed", "a:removedFromStage", "c:removed", "b:removed", "a:removed",
                     "c:removedFromStage", "b:removedFromStage", "d:removedFromStage"}));
  EXPECT_EQ(t.c->parent(), nullptr);
}

// Logs each stage change together with whether the parent link is set at that moment. The log
// pointer is used unchecked, so it must be set before the node joins a stage.
class StageWatcher : public Node {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void onStageChanged() override {
    log->push_back(onStage() ? "joined, linked=" + std::to_string(parent() != nullptr)
                             : "left, linked=" + std::to_string(parent() != nullptr));
  }
};

TEST(NodeTree, OnStageChangedRunsBeforeAddedToStageAndAfterRemovedFromStage) {
  testing::StageHarness h;
  Strings log;
  auto w = std::make_shared<StageWatcher>();
  w->log = &log;
  w->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { log.push_back("addedToStage"); });
  w->addEventListener(Event::REMOVED_FROM_STAGE,
                      [&](Event&) { log.push_back("removedFromStage"); });
  h.stage->addChild(w);
  w->removeFromParent();
  // The two directions mirror each other: on joining, the hook runs before the event, with the
  // parent already linked; on leaving, it runs after the event, with the link already cut.
  EXPECT_EQ(log,
            (Strings{"joined, linked=1", "addedToStage", "removedFromStage", "left, linked=0"}));
}

TEST(NodeTree, AddingToItselfOrADescendantThrows) {
  Subtree t;
  EXPECT_THROW(t.a->addChild(t.a), std::invalid_argument);
  // This would close the loop a > b > c > a. The checks below show that a refused call leaves the
  // existing links untouched.
  EXPECT_THROW(t.c->addChild(t.a), std::invalid_argument);
  EXPECT_EQ(t.a->parent(), nullptr);
  EXPECT_EQ(t.b->parent(), t.a.get());
}

TEST(NodeTree, ReAddingAChildOnlyMovesIt) {
  testing::StageHarness h;
  Subtree t;
  h.stage->addChild(t.a);
  EventRecorder r;
  listenAll(r, t);
  t.a->addChild(t.b);  // b was first, d second
  EXPECT_EQ(t.a->childIndex(*t.b), 1u);
  t.a->addChildAt(t.b, 0);
  EXPECT_EQ(t.a->childIndex(*t.b), 0u);
  // An index past the end is clamped: with two children, 99 puts b at index 1. As b never leaves
  // its parent, none of these moves sends an event.
  t.a->setChildIndex(*t.b, 99);
  EXPECT_EQ(t.a->childAt(1), t.b);
  EXPECT_TRUE(r.events().empty());
}

TEST(NodeTree, LookupsByNameAndPath) {
  Subtree t;
  auto unnamed = t.d->addChild(Node::create());
  unnamed->addChild(Node::create("c"));  // a second "c", later in depth-first order
  EXPECT_EQ(t.a->childByName("d"), t.d);
  // childByName looks at direct children, so c, a grandchild, isn't found; findDescendant below
  // searches the full depth and returns the first match, the c under b.
  EXPECT_EQ(t.a->childByName("c"), nullptr);
  EXPECT_EQ(t.a->findPath("b/c"), t.c);
  // Empty path segments, from a leading or doubled slash, are skipped.
  EXPECT_EQ(t.a->findPath("/b//c"), t.c);
  // "#0" picks a child by its index, which reaches the node that has no name to search for.
  EXPECT_EQ(t.a->findPath("d/#0/c"), unnamed->childAt(0));
  EXPECT_EQ(t.a->findPath("d/#1"), nullptr);
  EXPECT_EQ(t.a->findPath("b/x"), nullptr);
  EXPECT_EQ(t.a->findDescendant("c"), t.c);
  EXPECT_TRUE(t.a->contains(*t.c));
  EXPECT_FALSE(t.c->contains(*t.a));
}

TEST(NodeTree, RemovedNodeLivesOnWhileHeld) {
  Subtree t;
  std::weak_ptr<Node> watch = t.c;
  // removeChild hands back a shared pointer, so once t.c is reset, held is the last owner.
  Node::Ptr held = t.b->removeChild(*t.c);
  t.c.reset();
  EXPECT_FALSE(watch.expired());
  held.reset();
  EXPECT_TRUE(watch.expired());
  // An index out of range returns null and doesn't throw.
  EXPECT_EQ(t.b->removeChildAt(5), nullptr);
}

TEST(NodeTree, DestroyedParentReleasesItsChildren) {
  testing::StageHarness h;
  Subtree t;
  h.stage->addChild(t.a);
  Node::Ptr b = t.b;
  // The stage has to let go of a first, or the reset below would not destroy it.
  h.stage->removeChild(*t.a);
  t.a.reset();
  // b outlives its parent here, so its link upwards must be cleared and not left dangling.
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_FALSE(b->onStage());
}

}  // namespace
}  // namespace quintara::runtime
