/*
 * Drives a six-frame clip through the renderer and checks both sides: what the renderer reports,
 * and where the clip's playhead, play state and position end up. Each test builds its own clip and
 * keeps a pointer to it, so the clip can still be inspected after the renderer has let it go.
 */
#include "game/mini/renderer/ClipRenderer.h"

#include <gtest/gtest.h>

#include "runtime/Clip.h"

namespace quintara::game {
namespace {

// Frames 1..6: "show" on 2, "showed" on 4.
runtime::Clip::Ptr labelledClip() {
  auto clip = runtime::Clip::create("picture");
  for (int n = 1; n <= 6; ++n) {
    runtime::Frame frame;
    frame.label = n == 2 ? "show" : n == 4 ? "showed" : "";
    clip->addFrame(std::move(frame));
  }
  return clip;
}

TEST(ClipRendererTest, TakingATargetStopsItWhereItStands) {
  auto clip = labelledClip();
  // Frame 3 and playing differs from a new clip's start, so a renderer that rewound the clip or
  // left it running would fail here.
  clip->gotoAndPlay(3);
  ClipRenderer renderer(clip);
  EXPECT_FALSE(clip->playing());
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_EQ(renderer.picture(), clip);
}

TEST(ClipRendererTest, RenderGoesToTheLabelAndStopsOrPlaysOn) {
  auto clip = labelledClip();
  ClipRenderer renderer(clip);
  renderer.render("showed", true);
  EXPECT_EQ(clip->currentFrame(), 4);
  EXPECT_FALSE(clip->playing());
  EXPECT_EQ(renderer.frameLabel(), "showed");
  // With the second argument left out the clip plays on, so the next advance moves it from 2 to 3.
  renderer.render("show");
  EXPECT_EQ(clip->currentFrame(), 2);
  EXPECT_TRUE(clip->playing());
  clip->advancePlayhead();
  EXPECT_EQ(renderer.frameLabel(), "");  // frame 3 carries no label of its own
  renderer.render("nowhere", true);      // an unknown label leaves the clip as it is
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_TRUE(clip->playing());
  renderer.stop();
  EXPECT_FALSE(clip->playing());
}

TEST(ClipRendererTest, PositionMovesTheTargetAndDisposeLetsItGo) {
  auto clip = labelledClip();
  ClipRenderer renderer(clip);
  renderer.setPosition({40, -12});
  EXPECT_EQ(renderer.position(), (runtime::Point{40, -12}));
  EXPECT_DOUBLE_EQ(clip->x(), 40);
  EXPECT_DOUBLE_EQ(clip->y(), -12);
  renderer.dispose();
  EXPECT_EQ(renderer.target(), nullptr);
  renderer.setPosition({1, 2});  // without a target only the point is kept
  // With a target this would move the clip from frame 1 to 2.
  renderer.render("show");
  EXPECT_DOUBLE_EQ(clip->x(), 40);
  EXPECT_EQ(clip->currentFrame(), 1);
}

}  // namespace
}  // namespace quintara::game
