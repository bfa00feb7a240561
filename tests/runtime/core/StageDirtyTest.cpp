// The stage is marked dirty (a frame gets composited and presented) only by changes that can show:
// a subtree hidden by visibility or zero alpha changes nothing on screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/Clip.h"
#include "tests/support/StageHarness.h"

namespace quintara::runtime {
namespace {

using testing::Box;
using testing::StageHarness;

// stage > panel > spinner (a playing clip whose frames turn its blade) and panel > label.
struct Scene {
  StageHarness h;
  Node::Ptr panel = Node::create("panel");
  Clip::Ptr spinner = Clip::create("spinner");
  Node::Ptr blade = Box::make("blade", {0, 0, 10, 2});
  Node::Ptr label = Box::make("label", {0, 0, 40, 10});

  Scene() {
    // All three frames place the same blade and differ in its rotation, so every step of the clip
    // is a change that can show.
    for (double degrees : {0.0, 90.0, 180.0}) {
      ChildState state;
      state.child = blade;
      state.rotation = degrees;
      spinner->addFrame(Frame{"", {state}});
    }
    spinner->play();
    panel->addChild(spinner);
    panel->addChild(label);
    h.stage->addChild(panel);
    // Building the scene marks the stage, so the flag is cleared to let a test see its own change
    // alone.
    settle();
  }
  void settle() { h.stage->clearDirty(); }
};

// Each row hides something if it needs to, makes one change and states whether the stage must end
// up dirty. Hiding and showing count as changes themselves, but only where no hidden parent covers
// them.
TEST(StageDirty, ChangesMarkTheStageOnlyWhereTheyCanShow) {
  const struct {
    const char* what;
    std::function<void(Scene&)> hide;  // empty: nothing hidden
    std::function<void(Scene&)> change;
    bool dirty;
  } cases[] = {
      {"a move on screen", {}, [](Scene& s) { s.label->setX(5); }, true},
      {"a playing clip on screen", {}, [](Scene& s) { s.h.frame(); }, true},
      {"a content change on screen", {}, [](Scene& s) { s.label->invalidateContent(); }, true},
      {"a playing clip hidden itself", [](Scene& s) { s.spinner->setVisible(false); },
       [](Scene& s) { s.h.frame(); }, false},
      {"a playing clip under a hidden parent", [](Scene& s) { s.panel->setVisible(false); },
       [](Scene& s) { s.h.frame(); }, false},
      {"a playing clip under a transparent parent", [](Scene& s) { s.panel->setAlpha(0); },
       [](Scene& s) { s.h.frame(); }, false},
      {"a move, scale and content change under a hidden parent",
       [](Scene& s) { s.panel->setVisible(false); },
       [](Scene& s) {
         // Any one of these calls that marked the stage would fail the row, as the flag stays set
         // until it is cleared.
         s.label->setPosition(3, 4);
         s.label->setScale(2);
         s.label->setAlpha(0.5);
         s.label->setVisible(false);
         s.label->invalidateContent();
       },
       false},
      {"adding to and removing from a hidden parent", [](Scene& s) { s.panel->setVisible(false); },
       [](Scene& s) {
         // Covers both directions in one row: a new box joins and a visible label leaves, neither
         // of which was on screen.
         s.panel->addChild(Box::make("extra", {0, 0, 5, 5}));
         s.panel->removeChild(*s.label);
       },
       false},
      {"removing a hidden child", [](Scene& s) { s.label->setVisible(false); },
       [](Scene& s) { s.panel->removeChild(*s.label); }, false},
      {"removing a shown child", {}, [](Scene& s) { s.panel->removeChild(*s.label); }, true},
      {"showing a hidden node", [](Scene& s) { s.panel->setVisible(false); },
       [](Scene& s) { s.panel->setVisible(true); }, true},
      {"hiding a shown node", {}, [](Scene& s) { s.label->setVisible(false); }, true},
      {"fading a transparent node in", [](Scene& s) { s.panel->setAlpha(0); },
       [](Scene& s) { s.panel->setAlpha(0.25); }, true},
      {"fading a shown node out", {}, [](Scene& s) { s.label->setAlpha(0); }, true},
      {"showing a node under a hidden parent",
       [](Scene& s) {
         // Both nodes are hidden, so making the label visible again still leaves it covered by the
         // panel.
         s.panel->setVisible(false);
         s.label->setVisible(false);
       },
       [](Scene& s) { s.label->setVisible(true); }, false},
  };
  for (const auto& c : cases) {
    // A new scene per row keeps hidden nodes and removed children from leaking into the next one.
    Scene s;
    // An empty std::function tests as false, and calling it would throw std::bad_function_call.
    if (c.hide) {
      c.hide(s);
      // Hiding a shown node marks the stage by itself, so without this the rows that expect a
      // clean stage would fail.
      s.settle();
    }
    c.change(s);
    EXPECT_EQ(s.h.stage->dirty(), c.dirty) << c.what;
  }
}

TEST(StageDirty, AHiddenClipKeepsPlayingAndShowsItsCurrentFrameWhenShownAgain) {
  Scene s;
  s.spinner->setVisible(false);
  s.h.frame();
  s.h.frame();
  // Frames count from 1, so two steps lead to frame 3, whose state turns the blade to 180 degrees.
  // Being hidden holds back the redraw but not the playback.
  EXPECT_EQ(s.spinner->currentFrame(), 3);
  EXPECT_DOUBLE_EQ(s.blade->rotation(), 180);
  // Clears the mark left by hiding the spinner, so the last check can pass only if showing it
  // marks the stage again.
  s.settle();
  s.spinner->setVisible(true);
  EXPECT_TRUE(s.h.stage->dirty());
}

}  // namespace
}  // namespace quintara::runtime
