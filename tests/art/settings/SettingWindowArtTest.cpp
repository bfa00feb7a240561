// The settings window's art: the parts the window and the sliders read, the switches' and marks'
// labelled frames, the sliders' ticks, and a panel that fits its viewport and the narrowest
// screen.
#include "art/settings/SettingWindowArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/settings/SliderArt.h"
#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/TextField.h"

namespace quintara::art {
namespace {

// Creates the whole window anew for each test, so a test may move clips to other frames freely.
// The root's origin is the window's centre, which is why the layout checks use half the design
// width and height.
class SettingWindowArtTest : public ::testing::Test {
 protected:
  SettingWindowArtTest() {
    SettingWindowArt::registerSymbols(library);
    root = library.create("zSettingWindow");
  }
  // Dereferences without a check, so it needs both the root and its "settingChild" to exist. The
  // reference is valid as long as root keeps the tree alive.
  const runtime::Node& panel() const { return *root->childByName("settingChild"); }

  runtime::SymbolLibrary library;
  runtime::Node::Ptr root;
};

TEST_F(SettingWindowArtTest, TheWindowHasItsFourPartsAndThePanelEverythingTheWindowReads) {
  ASSERT_NE(root, nullptr);
  for (const char* part : {"backButton", "background", "childContainer", "settingChild"}) {
    EXPECT_NE(root->childByName(part), nullptr) << part;
  }
  // These are looked up as direct children of the panel; nesting one inside a group would make the
  // lookup fail. They must also be visible from the start.
  for (const char* part :
       {"soundButton", "musicButton", "infiniteChooseIcon", "checkRoundChooseIcon",
        "checkLoseChooseIcon", "infiniteClickArea", "checkRoundClickArea", "checkLoseClickArea",
        "roundSpinSlider", "loseSpinSlider", "editButton", "logOutButton", "logOutDes", "avatar"}) {
    const runtime::Node::Ptr child = panel().childByName(part);
    ASSERT_NE(child, nullptr) << part;
    EXPECT_TRUE(child->visible()) << part;
  }
  // Only this part is required to be a text field, so its type is checked separately from its
  // presence.
  EXPECT_NE(panel().childAs<runtime::TextField>("logOutDes"), nullptr);
  for (const char* button : {"editButton", "logOutButton"}) {
    const auto clip = panel().childAs<runtime::Clip>(button);
    ASSERT_NE(clip, nullptr) << button;
    // frameOfLabel gives an optional, so a missing label fails this comparison just as a wrong
    // frame number does.
    EXPECT_EQ(clip->frameOfLabel("over"), 2) << button;
  }
  const auto back = root->childAs<runtime::Clip>("backButton");
  ASSERT_NE(back, nullptr);
  // The button sits 10 units in from the left edge. With a design width of 960 that would be -480
  // + 10 = -470.
  EXPECT_EQ(back->x(), -SettingWindowArt::kDesignWidth / 2 + 10);
}

TEST_F(SettingWindowArtTest, SwitchesAndMarksHaveTheirTwoLabelledFrames) {
  // The last column is the label a fresh window must rest on: switches start as "on" and marks as
  // "unchoose".
  const struct {
    const char* name;
    const char* first;
    const char* second;
    const char* shown;
  } clips[] = {{"soundButton", "on", "off", "on"},
               {"musicButton", "on", "off", "on"},
               {"infiniteChooseIcon", "choose", "unchoose", "unchoose"},
               {"checkRoundChooseIcon", "choose", "unchoose", "unchoose"},
               {"checkLoseChooseIcon", "choose", "unchoose", "unchoose"}};
  for (const auto& c : clips) {
    SCOPED_TRACE(c.name);
    const auto clip = panel().childAs<runtime::Clip>(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->totalFrames(), 2);
    EXPECT_TRUE(clip->frameOfLabel(c.first).has_value());
    EXPECT_TRUE(clip->frameOfLabel(c.second).has_value());
    EXPECT_EQ(clip->currentFrameLabel(), c.shown);
    EXPECT_FALSE(clip->playing()) << "the window picks the frame";
    // Both looks take the same place, so a switch does not jump.
    const runtime::Rect before = clip->bounds(root.get());
    clip->gotoAndStop(c.second);
    EXPECT_NEAR(clip->bounds(root.get()).width, before.width, 1);
    EXPECT_NEAR(clip->bounds(root.get()).x, before.x, 1);
  }
}

TEST_F(SettingWindowArtTest, EachSliderHasTenEvenTicksUnderAKnobOnTheFirst) {
  for (const char* name : {"roundSpinSlider", "loseSpinSlider"}) {
    SCOPED_TRACE(name);
    const runtime::Node& slider = *panel().childByName(name);
    for (const char* part : {"slideBar", "chooseDragBar", "lineContainer", "clickArea"}) {
      EXPECT_NE(slider.childByName(part), nullptr) << part;
    }
    const runtime::Node& ticks = *slider.childByName("lineContainer");
    ASSERT_EQ(ticks.numChildren(), static_cast<std::size_t>(SliderArt::kTicks));
    for (std::size_t i = 0; i < ticks.numChildren(); ++i) {
      // Ticks are named by value in steps of five, not by index: i = 0 is "tick5" and i = 3 is
      // "tick20".
      EXPECT_EQ(ticks.childAt(i)->name(), "tick" + std::to_string(5 * (i + 1)));
      // A tick's x is relative to lineContainer, so the container's own x is added before
      // comparing it with a position on the slider.
      EXPECT_DOUBLE_EQ(ticks.x() + ticks.childAt(i)->x(),
                       SliderArt::kFirstTick + SliderArt::kStep * static_cast<double>(i));
    }
    // The knob's x is already in the slider's coordinates and must equal the first tick's position
    // exactly.
    EXPECT_DOUBLE_EQ(slider.childByName("chooseDragBar")->x(), SliderArt::kFirstTick);
    // The tap area covers the track from end to end, and the knob lies above it.
    const runtime::Rect area = slider.childByName("clickArea")->bounds(&slider);
    // Leaves at least half a step to the left of the first tick, so a tap slightly before it still
    // lands on the area. The next check mirrors this at the right end, where kWidth - kFirstTick
    // lies as far from the edge as the first tick does from the left.
    EXPECT_LE(area.x, SliderArt::kFirstTick - SliderArt::kStep / 2);
    EXPECT_GE(area.right(), SliderArt::kWidth - SliderArt::kFirstTick + SliderArt::kStep / 2);
    // Children with a higher index are drawn later and so lie on top. With the order swapped, the
    // tap area would cover the knob.
    EXPECT_GT(*slider.childIndex(*slider.childByName("chooseDragBar")),
              *slider.childIndex(*slider.childByName("clickArea")));
  }
}

TEST_F(SettingWindowArtTest, ThePanelFitsItsViewportAndTheNarrowestScreen) {
  const runtime::Node& container = *root->childByName("childContainer");
  // The viewport and the panel are both measured in the root's coordinates, so their sizes and
  // edges can be compared directly.
  const runtime::Rect view = container.bounds(root.get());
  const runtime::Rect drawn = panel().bounds(root.get());
  EXPECT_EQ(panel().x(), container.x());
  EXPECT_EQ(panel().y(), container.y());
  EXPECT_LE(drawn.width, view.width);
  EXPECT_LE(drawn.height, view.height) << "the list around the panel rests";
  // The top edge of the design is at minus half its height, so the viewport may begin only below
  // the header. With a height of 640 and a header of 80, y would have to be at least -240.
  EXPECT_GE(view.y, -SettingWindowArt::kDesignHeight / 2 + SettingWindowArt::kHeaderHeight);
  EXPECT_LE(view.bottom(), SettingWindowArt::kDesignHeight / 2);
  // This width leaves the panel 853 - 20 = 833 units with a margin of 10 on both sides. In the
  // last check the back button starts at -426.5 + 10 = -416.5, so it must be narrower than 306.5
  // to end left of -110.
  constexpr double kNarrowest = 853;
  EXPECT_LE(drawn.width, kNarrowest - 2 * 10);
  // The back button stays clear of the title at the narrowest width.
  EXPECT_LT(-kNarrowest / 2 + 10 + SettingWindowArt::kBackWidth, -110);
}

}  // namespace
}  // namespace quintara::art
