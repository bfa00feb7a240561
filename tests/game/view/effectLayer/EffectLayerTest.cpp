// Count-ups on the stage's frames of a virtual-clock runtime: the step per frame, the exact end
// within the frame rate's number of frames, counts down, several count-ups on one field, and the
// frame update switching itself off.
#include "game/view/effectLayer/EffectLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/TextField.h"
#include "tests/game/support/GameHarness.h"

namespace quintara::game {
namespace {

class EffectLayerTest : public ::testing::Test {
 protected:
  void useFrameRate(double fps) {
    h.stage().setFrameRate(fps);
    frame();  // the new rate's first frame, so later frames are whole intervals apart
  }
  void frame() { h.loop().advance(h.loop().nextFrameAt() - h.loop().now()); }
  // The texts shown after each of `frames` frames.
  std::vector<std::string> run(const runtime::TextField& field, int frames) {
    std::vector<std::string> shown;
    for (int i = 0; i < frames; ++i) {
      frame();
      shown.push_back(field.text());
    }
    return shown;
  }

  testing::GameHarness h;
  EffectLayer& layer = *EffectLayer::getInstance();
  runtime::TextField::Ptr field = runtime::TextField::create("moneyTxt");
};

struct CountCase {
  const char* from;
  double target;
  double fps;
  const char* first;
  const char* second;
  int frames;  // the frame that shows the target
  const char* last;
};

class CountUpTest : public EffectLayerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountUpTest, StepsByTheShareOfAFrameAndEndsExactlyOnTheTarget) {
  const CountCase& c = GetParam();
  useFrameRate(c.fps);
  field->setText(c.from);
  layer.addEffectIncreaseText(field, c.target);
  const auto shown = run(*field, c.frames + 1);
  const auto end = static_cast<std::size_t>(c.frames);
  EXPECT_EQ(shown[0], c.first);
  EXPECT_EQ(shown[1], c.second);
  EXPECT_NE(shown[end - 2], c.last);  // not a frame early
  EXPECT_EQ(shown[end - 1], c.last);
  EXPECT_EQ(shown[static_cast<std::size_t>(c.frames)], c.last);  // and stays there
  EXPECT_EQ(layer.runningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountUpTest,
    ::testing::Values(
        // 1000 / 30 = 33.3: 34 a frame, 986 on frame 29, exactly 1,000 on the thirtieth.
        CountCase{"0", 1000, 30, "34", "68", 30, "1,000"},
        // -1300 / 30 = -43.3: -44 a frame, 224 on frame 29, exactly 200 on the thirtieth.
        CountCase{"1,500", 200, 30, "1,456", "1,412", 30, "200"},
        // At 60 frames a second the steps halve and the count ends within the second.
        CountCase{"0", 1000, 60, "17", "34", 59, "1,000"},
        // An empty text counts as 0; a target of 0 ends on "0".
        CountCase{"", 90, 30, "3", "6", 30, "90"},
        CountCase{"1,234", 0, 30, "1,192", "1,150", 30, "0"},
        // Large amounts keep their separators all the way.
        CountCase{"2,000,000", 5000000, 30, "2,100,000", "2,200,000", 30, "5,000,000"}));

TEST_F(EffectLayerTest, FromTheValueShownEndsOnTheNextFrame) {
  useFrameRate(30);
  field->setText("500");
  layer.addEffectIncreaseText(field, 500);
  EXPECT_EQ(layer.runningCount(), 1u);
  frame();
  EXPECT_EQ(field->text(), "500");
  EXPECT_EQ(layer.runningCount(), 0u);
}

TEST_F(EffectLayerTest, TwoCountUpsOnOneFieldEndOnTheTargetOfTheOneThatFinishesLast) {
  useFrameRate(30);
  // The later count-up finishes first: the earlier one's target is where the field ends.
  field->setText("0");
  layer.addEffectIncreaseText(field, 30000);  // 1000 a frame
  frame();
  EXPECT_EQ(field->text(), "1,000");
  layer.addEffectIncreaseText(field, 1500);  // 17 a frame
  frame();
  EXPECT_EQ(field->text(), "2,017");  // both steps, the newer entry first
  frame();
  EXPECT_EQ(field->text(), "2,500");  // the newer entry ended on 1,500, the older went on
  EXPECT_EQ(layer.runningCount(), 1u);
  run(*field, 30);
  EXPECT_EQ(field->text(), "30,000");
  EXPECT_EQ(layer.runningCount(), 0u);
}

TEST_F(EffectLayerTest, WhatIsWrittenIntoTheFieldMeanwhileCounts) {
  useFrameRate(30);
  field->setText("0");
  layer.addEffectIncreaseText(field, 3000);  // 100 a frame
  frame();
  EXPECT_EQ(field->text(), "100");
  field->setText("2,950");
  frame();
  EXPECT_EQ(field->text(), "3,000");
  EXPECT_EQ(layer.runningCount(), 0u);
}

TEST_F(EffectLayerTest, TheFrameUpdateRunsOnlyWhileCountUpsArePending) {
  useFrameRate(30);
  EXPECT_FALSE(h.stage().hasEventListener(runtime::Event::ENTER_FRAME));
  field->setText("0");
  layer.addEffectIncreaseText(field, 60);
  EXPECT_TRUE(h.stage().hasEventListener(runtime::Event::ENTER_FRAME));
  run(*field, 30);
  EXPECT_EQ(layer.runningCount(), 0u);
  frame();  // the first frame with nothing to count switches it off
  EXPECT_FALSE(h.stage().hasEventListener(runtime::Event::ENTER_FRAME));
  // A new count-up switches it on again.
  layer.addEffectIncreaseText(field, 120);
  frame();
  EXPECT_EQ(field->text(), "62");
}

TEST(EffectLayerNumbersTest, ReadsTheShownAmountWithoutItsSeparators) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c :
       {Case{"1,234,567", 1234567}, Case{"", 0}, Case{"0", 0}, Case{"-1,500", -1500},
        Case{"12.5", 12.5}, Case{"abc", 0}, Case{"12abc", 0}, Case{",", 0}}) {
    EXPECT_EQ(EffectLayer::numericValue(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace quintara::game
