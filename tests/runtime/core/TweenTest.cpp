/*
 * Checks the easing curves, then the tweens that a Tweener advances on each frame of a loop with a
 * virtual clock. A tween moves node properties, or feeds a setter, towards target values over a
 * duration in seconds, and calls its completion callback after the last values are set. It can
 * also end early, without that callback: by its handle, with its node, or when a newer tween takes
 * its properties.
 */
#include "runtime/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quintara::runtime {
namespace {

// Declaration order matters: the loop is built on the clock and the tweener on the loop.
struct TweenFixture : ::testing::Test {
  VirtualClock clock;
  Loop loop{clock, 60};
  Tweener tweener{loop};
  Node::Ptr node = Node::create("window");
};

TEST(Ease, EveryEasingRunsFromZeroToOne) {
  for (Ease e : {Ease::Linear, Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut, Ease::CubicOut,
                 Ease::BackOut, Ease::BackIn, Ease::ElasticOut}) {
    EXPECT_NEAR(ease(e, 0), 0, 1e-12) << static_cast<int>(e);
    EXPECT_NEAR(ease(e, 1), 1, 1e-12) << static_cast<int>(e);
  }
  // Quadratic ease-out at half time: 1 - 0.5 * 0.5 = 0.75.
  EXPECT_DOUBLE_EQ(ease(Ease::QuadOut, 0.5), 0.75);
}

TEST(Ease, BackOutOvershootsThenSettles) {
  double peak = 0;
  // The peak lies somewhere inside the run, so the curve is sampled at 101 points instead of at
  // one guessed time.
  for (int i = 0; i <= 100; ++i) {
    peak = std::max(peak, ease(Ease::BackOut, i / 100.0));
  }
  EXPECT_NEAR(peak, 1.1, 0.01);
  EXPECT_GT(ease(Ease::BackOut, 0.9), 1.0);
  // More overshoot, a higher peak; none, no overshoot.
  EXPECT_GT(ease(Ease::BackOut, 0.6, 3), ease(Ease::BackOut, 0.6));
  EXPECT_LE(ease(Ease::BackOut, 0.6, 0), 1.0);
}

TEST_F(TweenFixture, CompletionRunsOnceAfterTheFinalValues) {
  int completions = 0;
  // Neither the starting x nor the target, so a callback that ran too early or not at all is told
  // apart.
  double xAtCompletion = -1;
  node->setScale(0);
  std::vector<double> scales;
  // Samples the scale once per frame, since the overshoot exists only midway and is gone by the
  // end.
  loop.addFrameHook([&](Micros) { scales.push_back(node->scaleX()); });
  const TweenHandle h = tweener.to(node, {{TweenProperty::Scale, 1}, {TweenProperty::X, 100}}, 0.5,
                                   Ease::BackOut, [&] {
                                     ++completions;
                                     xAtCompletion = node->x();
                                   });
  EXPECT_TRUE(h.active());
  // Four times the duration, so a completion that repeated on later frames would be counted.
  loop.advance(millis(2000));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(xAtCompletion, 100);
  EXPECT_EQ(node->scaleX(), 1);
  EXPECT_EQ(node->scaleY(), 1);
  EXPECT_FALSE(h.active());
  EXPECT_GT(*std::max_element(scales.begin(), scales.end()), 1.05) << "back ease-out overshoots";
  EXPECT_EQ(tweener.activeCount(), 0u);
}

TEST_F(TweenFixture, CompletesOnTheFrameThatReachesItsEnd) {
  bool done = false;
  tweener.to(node, {{TweenProperty::Alpha, 0}}, 0.2, Ease::Linear, [&] { done = true; });
  // At 60 frames per second the 11th frame falls at 183.3 ms and the 12th at 200.0, so 199 ms
  // stops just short of the last one.
  loop.advance(millis(199));
  EXPECT_FALSE(done);
  EXPECT_GT(node->alpha(), 0);
  loop.advance(millis(17));  // the frame at 200.0 ms
  EXPECT_TRUE(done);
  EXPECT_EQ(node->alpha(), 0);
}

TEST_F(TweenFixture, KillEndsWithoutCompletion) {
  int completions = 0;
  TweenHandle h =
      tweener.to(node, {{TweenProperty::X, 100}}, 0.5, Ease::Linear, [&] { ++completions; });
  loop.advance(millis(250));
  const double x = node->x();
  // Half of the 500 ms has passed, so x is near 50. The kill leaves it there: it neither jumps to
  // 100 nor returns to 0.
  h.kill();
  EXPECT_FALSE(h.active());
  loop.advance(millis(1000));
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(node->x(), x);
  EXPECT_NEAR(x, 50, 2);
}

TEST_F(TweenFixture, DestroyedNodeEndsItsTweenWithoutCompletion) {
  int completions = 0;
  const TweenHandle h =
      tweener.to(node, {{TweenProperty::Y, 10}}, 0.5, Ease::Linear, [&] { ++completions; });
  loop.advance(millis(100));
  // Drops the pointer that kept the node alive; the tween does not own its node and so cannot
  // finish on it.
  node.reset();
  loop.advance(millis(1000));
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(h.active());
}

TEST_F(TweenFixture, ANewTweenTakesOverSharedPropertiesOfTheNode) {
  int openDone = 0, fadeDone = 0, closeDone = 0;
  node->setScale(0);
  tweener.to(node, {{TweenProperty::Scale, 1}}, 0.5, Ease::BackOut, [&] { ++openDone; });
  tweener.to(node, {{TweenProperty::Alpha, 0.5}}, 0.5, Ease::Linear, [&] { ++fadeDone; });
  loop.advance(millis(100));
  // Starts at 100 ms, in the middle of the scale tween, and ends by about 300. Had the older tween
  // kept running to 500 ms, it would have brought scaleX back to 1.
  tweener.to(node, {{TweenProperty::ScaleX, 0}}, 0.2, Ease::Linear, [&] { ++closeDone; });
  loop.advance(millis(1000));
  EXPECT_EQ(closeDone, 1);
  EXPECT_EQ(fadeDone, 1) << "another property: untouched";
  EXPECT_EQ(openDone, 0) << "the open tween lost its only property (scaleX and scaleY together)";
  EXPECT_EQ(node->scaleX(), 0);
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweens) {
  std::vector<double> ends;
  TweenHandle other = tweener.to(Node::create(), {{TweenProperty::X, 5}}, 10);
  // The callback starts a tween on the same node and property that has just finished, so the
  // tweener's set of tweens changes while it is completing one. Recording 10 and then 20 shows
  // that each run reached its exact target.
  tweener.to(node, {{TweenProperty::X, 10}}, 0.1, Ease::Linear, [&] {
    ends.push_back(node->x());
    other.kill();
    tweener.to(node, {{TweenProperty::X, 20}}, 0.1, Ease::Linear,
               [&] { ends.push_back(node->x()); });
  });
  loop.advance(millis(500));
  EXPECT_EQ(ends, (std::vector<double>{10, 20}));
  EXPECT_FALSE(other.active());
}

TEST_F(TweenFixture, KillTweensOfEndsAllOfThatNode) {
  int completions = 0;
  tweener.to(node, {{TweenProperty::X, 10}}, 0.5, Ease::Linear, [&] { ++completions; });
  tweener.to(node, {{TweenProperty::Y, 10}}, 0.5, Ease::Linear, [&] { ++completions; });
  // Kept in a local so that this node lives through its tween, whose completion is the one
  // counted.
  auto other = Node::create();
  tweener.to(other, {{TweenProperty::Y, 10}}, 0.5, Ease::Linear, [&] { ++completions; });
  // Called before any frame has run, so x is still 0 at the end.
  tweener.killTweensOf(*node);
  loop.advance(millis(1000));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(node->x(), 0);
}

TEST_F(TweenFixture, ValueTweenDrivesASetter) {
  std::vector<double> values;
  tweener.value(100, 0, 1.0, [&](double v) { values.push_back(v); });
  loop.advance(millis(1100));
  ASSERT_FALSE(values.empty());
  // The values fall from 100 to 0, so they are checked in reverse, where they must never decrease.
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
  EXPECT_EQ(values.back(), 0);
}

}  // namespace
}  // namespace quintara::runtime
