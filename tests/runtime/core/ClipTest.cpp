/*
 * Checks how a clip's playhead moves and what entering a frame causes. Explicit jumps act at once,
 * while a playing clip on the stage steps when the harness runs a display frame. Entering a frame
 * places the children that frame lists and runs its script, which may itself stop the clip or send
 * it elsewhere. Most tests share a six-frame clip that has labels but no children; a fixture with
 * four frames covers the children. Frame numbers start at 1.
 */
#include "runtime/Clip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

using Strings = std::vector<std::string>;

// Frames 1..6 with the mob's labels on 2 ("show"), 4 ("showed") and 6 ("hit").
Clip::Ptr labelled() {
  auto clip = Clip::create("mob");
  for (const char* label : {"", "show", "", "showed", "", "hit"}) {
    clip->addFrame(Frame{label, {}});
  }
  return clip;
}

TEST(Clip, StartsOnFrameOneAndGoesToLabels) {
  auto clip = labelled();
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->totalFrames(), 6);
  EXPECT_EQ(clip->currentLabel(), "");
  clip->gotoAndStop("showed");
  EXPECT_EQ(clip->currentFrame(), 4);
  EXPECT_EQ(clip->currentFrameLabel(), "showed");
  EXPECT_FALSE(clip->playing());
  // currentLabel looks back to the closest labelled frame, here 4, while currentFrameLabel speaks
  // only for frame 5 itself, which has none.
  clip->gotoAndPlay(5);
  EXPECT_TRUE(clip->playing());
  EXPECT_EQ(clip->currentLabel(), "showed") << "the nearest label before";
  EXPECT_EQ(clip->currentFrameLabel(), "");
  EXPECT_EQ(clip->frameOfLabel("hit"), 6);
  EXPECT_EQ(clip->frameOfLabel("nope"), std::nullopt);
}

TEST(Clip, UnknownLabelsAndFramesAreIgnored) {
  auto clip = labelled();
  clip->gotoAndStop("show");
  // The unary plus turns each lambda into a plain function pointer, as the list needs one common
  // type. The calls cover an unknown label, a number below 1, one past the end, and the empty
  // label, which must not find the unlabelled frame 1. An ignored gotoAndPlay must not start the
  // clip either.
  for (auto go : {+[](Clip& c) { c.gotoAndPlay("nope"); }, +[](Clip& c) { c.gotoAndStop(0); },
                  +[](Clip& c) { c.gotoAndPlay(7); }, +[](Clip& c) { c.gotoAndStop(""); }}) {
    go(*clip);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->playing());
  }
  // Stepping by hand stops at the last frame; only playing wraps around.
  clip->gotoAndStop(6);
  clip->nextFrame();
  EXPECT_EQ(clip->currentFrame(), 6);
  clip->prevFrame();
  EXPECT_EQ(clip->currentFrame(), 5);
}

TEST(Clip, PlayheadMovesOncePerDisplayFrameOnlyOnTheStage) {
  testing::StageHarness h;
  auto clip = labelled();
  auto inner = labelled();
  clip->addFrame(Frame{});  // 7 frames now
  h.frame();
  EXPECT_EQ(clip->currentFrame(), 1) << "off the stage it stays";
  auto holder = h.stage->addChild(Node::create("holder"));
  holder->addChild(clip);
  holder->addChild(inner);
  h.frame();
  EXPECT_EQ(clip->currentFrame(), 2);
  EXPECT_EQ(inner->currentFrame(), 2);
  // Six more steps from frame 2: the seven-frame clip goes 3, 4, 5, 6, 7, 1, while the six-frame
  // one wraps a step earlier and is back on 2.
  for (int i = 0; i < 6; ++i) {
    h.frame();
  }
  EXPECT_EQ(clip->currentFrame(), 1) << "wraps after the last frame";
  EXPECT_EQ(inner->currentFrame(), 2);
  clip->stop();
  h.frame();
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST(Clip, ClipsJoiningDuringAFrameWaitForTheNext) {
  testing::StageHarness h;
  auto clip = labelled();
  // The listener is called at each display frame, so the onStage check keeps it from adding the
  // clip again. The clip joins while the frame is under way and must not step until the following
  // one.
  Subscription once = h.stage->subscribe(Event::ENTER_FRAME, [&](Event&) {
    if (!clip->onStage()) {
      h.stage->addChild(clip);
    }
  });
  h.frame();
  EXPECT_EQ(clip->currentFrame(), 1);
  h.frame();
  EXPECT_EQ(clip->currentFrame(), 2);
}

// The playhead steps before the listeners are called: three frames show 2, 3 and 4, and frame 1 is
// never reported.
TEST(Clip, EnterFrameListenersSeeTheNewFrame) {
  testing::StageHarness h;
  auto clip = labelled();
  h.stage->addChild(clip);
  Strings labels;
  clip->addEventListener(Event::ENTER_FRAME,
                         [&](Event&) { labels.push_back(clip->currentFrameLabel()); });
  for (int i = 0; i < 3; ++i) {
    h.frame();
  }
  EXPECT_EQ(labels, (Strings{"show", "", "showed"}));
}

TEST(Clip, FrameScriptsRunWhenTheirFrameIsEntered) {
  testing::StageHarness h;
  auto clip = labelled();
  Strings log;
  clip->setFrameScript(1, [&] { log.push_back("1"); });
  clip->setFrameScript(3, [&] {
    log.push_back("3 stops");
    clip->stop();
  });
  clip->setFrameScript(6, [&] {
    log.push_back("6 goes to show");
    clip->gotoAndPlay("show");
  });
  h.stage->addChild(clip);  // joining runs the script of the frame it is on
  // Frames 2 and 3 are entered, the script on 3 stops the clip, and the last two display frames
  // change nothing.
  for (int i = 0; i < 4; ++i) {
    h.frame();
  }
  EXPECT_EQ(clip->currentFrame(), 3);
  // The script of frame 6 runs inside this call and jumps on to "show", so the clip is already on
  // 2 when the call returns.
  clip->gotoAndPlay("hit");
  EXPECT_EQ(clip->currentFrame(), 2);
  EXPECT_TRUE(clip->playing());
  EXPECT_EQ(log, (Strings{"1", "3 stops", "6 goes to show"}));
  EXPECT_THROW(clip->setFrameScript(7, [] {}), std::out_of_range);
}

// The script leaves frame 2 and comes back while it is still running. The return must take effect
// without starting the script again, or it would recurse without end. The clip is off the stage,
// so jumps run scripts there too.
TEST(Clip, AScriptGoingToItsOwnFrameDoesNotLoop) {
  auto clip = labelled();
  int runs = 0;
  clip->setFrameScript(2, [&] {
    ++runs;
    clip->gotoAndStop(3);
    clip->gotoAndStop(2);
  });
  clip->gotoAndStop(2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(clip->currentFrame(), 2);
}

// Four frames over two shared nodes: a is on one, two and four, b on two, three and four. The same
// node recurs with different states, which shows what is kept, moved or removed between frames.
class ClipChildren : public ::testing::Test {
 protected:
  ClipChildren() {
    a = Node::create("a");
    b = Node::create("b");
    clip->addFrame(Frame{"one", {ChildState{a, 10, 0}}});
    clip->addFrame(Frame{"two", {ChildState{a, 20, 0}, ChildState{b, 0, 5, 2, 2}}});
    clip->addFrame(Frame{"three", {ChildState{b, 0, 5, 2, 2, 0, 0.5}}});
    clip->addFrame(Frame{"four", {ChildState{b, 0, 5, 2, 2, 0, 0.5}, ChildState{a, 10, 0}}});
  }

  Strings names() const {
    Strings out;
    for (const Node::Ptr& c : clip->children()) {
      out.push_back(c->name());
    }
    return out;
  }

  Clip::Ptr clip = Clip::create("symbol");
  Node::Ptr a, b;
};

TEST_F(ClipChildren, EachFrameShowsItsChildrenWithTheirStates) {
  // No jump was needed: adding the first frame already put its children in place.
  EXPECT_EQ(names(), (Strings{"a"}));
  EXPECT_EQ(a->x(), 10);
  clip->gotoAndStop("two");
  EXPECT_EQ(names(), (Strings{"a", "b"}));
  EXPECT_EQ(a->x(), 20);
  EXPECT_EQ(b->scaleX(), 2);
  clip->gotoAndStop("three");
  EXPECT_EQ(names(), (Strings{"b"}));
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->alpha(), 0.5);
  clip->gotoAndStop("four");
  // The frame's list sets the stacking order: b stays from "three" and a comes back above it.
  EXPECT_EQ(names(), (Strings{"b", "a"}));
  EXPECT_EQ(a->x(), 10);
}

// Timeline children go in below those added by code: b arrives after extra yet ends up under it,
// and dropping a leaves extra alone.
TEST_F(ClipChildren, ChildrenAddedByCodeStayAboveTheTimeline) {
  auto extra = clip->addChild(Node::create("extra"));
  clip->gotoAndStop("two");
  EXPECT_EQ(names(), (Strings{"a", "b", "extra"}));
  clip->gotoAndStop("three");
  EXPECT_EQ(names(), (Strings{"b", "extra"}));
}

// A state is applied only if it differs from the child's state on the frame before, and then as a
// whole: a change of alpha alone also puts x back to 0.
TEST_F(ClipChildren, CodeMayMoveAChildTheTimelineKeepsStill) {
  clip->gotoAndStop("two");
  b->setX(99);  // b has the same state on "two" and "three"
  clip->gotoAndStop("three");
  EXPECT_EQ(b->x(), 0) << "alpha differs on three: the whole state applies";
  b->setX(99);
  clip->gotoAndStop("four");
  EXPECT_EQ(b->x(), 99) << "same state on three and four: left alone";
}

}  // namespace
}  // namespace quintara::runtime
