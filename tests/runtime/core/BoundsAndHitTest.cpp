// Bounds through scales and clip rectangles, and hit testing with input flags.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Node.h"
#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

using testing::Box;

// bounds() carries the box through its ancestors: the corner lands at 100 + 2 * 5 = 110 and the
// size doubles to 20x40. With a node as argument it measures in that node's own space, so the
// parent's position and scale drop out.
TEST(Bounds, FollowScalesOfTheNodeAndItsAncestors) {
  testing::StageHarness h;
  auto parent = h.stage->addChild(Node::create("parent"));
  parent->setPosition(100, 100);
  parent->setScale(2);
  auto child = parent->addChild(Box::make("child", {0, 0, 10, 20}));
  child->setPosition(5, 5);
  EXPECT_EQ(child->bounds(), (Rect{110, 110, 20, 40}));
  EXPECT_EQ(child->bounds(parent.get()), (Rect{5, 5, 10, 20}));
  EXPECT_EQ(parent->bounds(parent.get()), (Rect{5, 5, 10, 20}));
  // Width and height count the node's own scale but not those of its ancestors: the parent's
  // content is 10 wide, times 2 is 20, while the child inside it still says 10.
  EXPECT_DOUBLE_EQ(parent->width(), 20);
  EXPECT_DOUBLE_EQ(parent->height(), 40);
  EXPECT_DOUBLE_EQ(child->width(), 10);
  h.stage->setScale(1.125);
  EXPECT_EQ(child->bounds(), (Rect{123.75, 123.75, 22.5, 45}));
}

TEST(Bounds, SkipHiddenChildrenAndAreCutByClipRects) {
  auto root = Node::create("root");
  root->addChild(Box::make("a", {0, 0, 10, 10}));
  auto far = root->addChild(Box::make("far", {100, 100, 10, 10}));
  EXPECT_EQ(root->bounds(), (Rect{0, 0, 110, 110}));
  far->setVisible(false);
  EXPECT_EQ(root->bounds(), (Rect{0, 0, 10, 10}));
  far->setVisible(true);
  // The clip rectangle cuts what the visible children cover and never adds to it. With both boxes
  // shown, 0..110 is cut to 5..55; with "a" alone, 0..10 is cut to 5..10, hence the 5x5 result
  // below.
  root->setClipRect(Rect{5, 5, 50, 50});
  EXPECT_EQ(root->bounds(), (Rect{5, 5, 50, 50}));
  far->setVisible(false);
  EXPECT_EQ(root->bounds(), (Rect{5, 5, 5, 5}));
  EXPECT_EQ(Node::create()->bounds(), Rect{});
}

// The setters change the scale, not the content: 1138 over the unscaled width of 40 gives 28.45,
// and 5 over 10 gives 0.5.
TEST(Bounds, SetWidthAndHeightScaleTheNode) {
  auto bar = Box::make("bar", {0, 0, 40, 10});
  bar->setWidth(1138);
  bar->setHeight(5);
  EXPECT_DOUBLE_EQ(bar->scaleX(), 1138.0 / 40);
  EXPECT_DOUBLE_EQ(bar->scaleY(), 0.5);
  EXPECT_DOUBLE_EQ(bar->width(), 1138);
  // A node without content has no width to divide by, so the call must leave the scale at 1.
  auto empty = Node::create();
  empty->setWidth(10);
  EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
}

TEST(Coordinates, LocalAndGlobalRoundTripThroughRotationAndScale) {
  testing::StageHarness h;
  auto a = h.stage->addChild(Node::create());
  a->setPosition(200, 100);
  a->setRotation(90);
  auto b = a->addChild(Node::create());
  b->setScale(0.5);
  // Innermost first: (10, 0) is halved to (5, 0), turned a quarter clockwise to (0, 5), then moved
  // by (200, 100) to (200, 105).
  const Point g = b->localToGlobal({10, 0});
  EXPECT_NEAR(g.x, 200, 1e-9);
  EXPECT_NEAR(g.y, 105, 1e-9);
  const Point l = b->globalToLocal(g);
  EXPECT_NEAR(l.x, 10, 1e-9);
  EXPECT_NEAR(l.y, 0, 1e-9);
}

// stage
//   bg       Box 0,0 100x100
//   button   at 10,10, children take no input: face 30x30, label 10x10 at 5,5
//   panel    at 50,50, takes no input itself: item 20x20
//   card     at 20,72: caption 10x10 that takes no input (the card is hit through it)
//   masked   at 0,60, clip 10x10: wide 40x10
//   turned   at 200,0 rotated 90: Box 40x10 (covers x 190..200, y 0..40)
//   hidden   Box 70,0 20x20, invisible
//   ghost    Box 80,80 20x20, takes no input at all
class HitTesting : public ::testing::Test {
 protected:
  // The order of adding matters: bg goes in first and lies under the rest, so a point that another
  // node lets through ends on bg, provided it is inside 0..100.
  HitTesting() {
    Stage& s = *h.stage;
    s.addChild(Box::make("bg", {0, 0, 100, 100}));
    button = s.addChild(Node::create("button"));
    button->setPosition(10, 10);
    button->setMouseChildren(false);
    button->addChild(Box::make("face", {0, 0, 30, 30}));
    auto label = button->addChild(Box::make("label", {0, 0, 10, 10}));
    label->setPosition(5, 5);
    auto panel = s.addChild(Node::create("panel"));
    panel->setPosition(50, 50);
    panel->setMouseEnabled(false);
    panel->addChild(Box::make("item", {0, 0, 20, 20}));
    auto card = s.addChild(Node::create("card"));
    card->setPosition(20, 72);
    card->addChild(Box::make("caption", {0, 0, 10, 10}))->setMouseEnabled(false);
    masked = s.addChild(Node::create("masked"));
    masked->setPosition(0, 60);
    masked->setClipRect(Rect{0, 0, 10, 10});
    masked->addChild(Box::make("wide", {0, 0, 40, 10}));
    auto turned = s.addChild(Box::make("turned", {0, 0, 40, 10}));
    turned->setPosition(200, 0);
    turned->setRotation(90);
    s.addChild(Box::make("hidden", {70, 0, 20, 20}))->setVisible(false);
    auto ghost = s.addChild(Box::make("ghost", {80, 80, 20, 20}));
    // Both flags are needed to take the node out entirely; the panel clears only the first, and
    // its item can still be hit.
    ghost->setMouseEnabled(false);
    ghost->setMouseChildren(false);
  }

  std::string targetAt(Point p) {
    const Node::Ptr t = h.stage->hitTarget(p);
    // hitTarget gives a null pointer when no node takes the point; the placeholder keeps such
    // cases comparable as text.
    return t ? t->name() : "(none)";
  }

  testing::StageHarness h;
  // Kept as members because single tests change their flags or ask them directly; the other nodes
  // are reached only through the stage.
  Node::Ptr button, masked;
};

TEST_F(HitTesting, TargetsHonourInputFlagsVisibilityAndClipRects) {
  struct Case {
    Point p;
    const char* expected;
    const char* why;
  };
  // The points are in stage coordinates. For example (25, 65) is (25, 5) inside masked: within the
  // 40 wide box but past the 10 wide clip, so bg gets it.
  const Case cases[] = {
      {{16, 16}, "button", "children that take no input make the parent the target"},
      {{35, 35}, "button", "anywhere on its children"},
      {{55, 55}, "item", "a parent that takes no input lets its children take it"},
      {{22, 75}, "card", "a child that takes no input is still its parent's area"},
      {{5, 65}, "wide", "inside the clip rectangle"},
      {{25, 65}, "bg", "outside the clip rectangle the point falls through"},
      {{195, 20}, "turned", "rotated area"},
      {{205, 5}, "(none)", "beside the rotated area"},
      {{75, 5}, "bg", "hidden nodes take nothing"},
      {{85, 85}, "bg", "a node with no input at all lets the point through"},
      {{150, 150}, "(none)", "nothing there"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(targetAt(c.p), c.expected) << c.why << " at " << c.p.x << "," << c.p.y;
  }
}

TEST_F(HitTesting, DisabledButtonLetsThePointThrough) {
  // The button's children were already barred from input, so with its own flag cleared nothing in
  // it can be a target.
  button->setMouseEnabled(false);
  EXPECT_EQ(targetAt({16, 16}), "bg");
}

// hitTestPoint asks only about a node's area, here 10..40 both ways for the button, so (45, 45)
// misses. The clip still limits that area, as it does for hitTarget.
TEST_F(HitTesting, HitTestPointIgnoresInputFlagsButNotClipRects) {
  button->setMouseEnabled(false);
  EXPECT_TRUE(button->hitTestPoint({16, 16}));
  EXPECT_FALSE(button->hitTestPoint({45, 45}));
  EXPECT_TRUE(masked->hitTestPoint({5, 65}));
  EXPECT_FALSE(masked->hitTestPoint({25, 65}));
}

}  // namespace
}  // namespace quintara::runtime
