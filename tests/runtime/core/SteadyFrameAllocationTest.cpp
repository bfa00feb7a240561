// The steady frame allocates nothing: a playing clip swapping its children, enterFrame
// listeners, a fixed-step ticker, a repeating timer and a running tween, frame after frame.
#include <gtest/gtest.h>

#include "runtime/Clip.h"
#include "runtime/Ticker.h"
#include "runtime/Timer.h"
#include "runtime/Tween.h"
#include "support/AllocationCounter.h"
#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

TEST(SteadyFrame, AllocatesNothing) {
  testing::StageHarness h;
  Tweener tweener(h.loop);

  // An icon clip whose every frame holds another child, as a reel cell's symbols do.
  auto icons = Clip::create("all_icon");
  for (int i = 0; i < 7; ++i) {
    auto icon = testing::Box::make("icon", {0, 0, 154, 157});
    icons->addFrame(Frame{"", {ChildState{icon}}});
  }
  auto cell = h.stage->addChild(Node::create("cell"));
  cell->setClipRect(Rect{0, 0, 154, 471});
  cell->addChild(icons);

  auto counter = h.stage->addChild(Node::create("counter"));
  int frames = 0;
  counter->addEventListener(Event::ENTER_FRAME, [&](Event&) {
    ++frames;
    counter->setX(frames % 100);
  });
  int steps = 0;
  Ticker reel(h.loop, [&] {
    ++steps;
    cell->setY(cell->y() + 5);
  });
  reel.start();
  Timer sampler(h.loop, 25);
  int samples = 0;
  sampler.addEventListener(TimerEvent::TIMER, [&](Event&) { ++samples; });
  sampler.start();
  tweener.to(counter, {{TweenProperty::Alpha, 0}}, 60, Ease::BackOut);

  h.advanceMs(500);  // warm-up: lists reach their size
  long allocations = 0;
  {
    test::AllocationCounter counting;
    h.advanceMs(2000);
    allocations = counting.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(frames, 120);
  EXPECT_GT(steps, 70);
  EXPECT_GT(samples, 90);
  EXPECT_EQ(icons->numChildren(), 1u);
}

}  // namespace
}  // namespace quintara::runtime
