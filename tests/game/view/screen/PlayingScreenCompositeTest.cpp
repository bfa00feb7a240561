// The machine screen composited after every display frame twice, by a compositor that draws only
// what changed and by one that draws every frame whole: through a spin, its win cycle and a
// window opening over the machine, the two frames must be equal to the last pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/view/HeaderBar.h"
#include "game/view/button/MobileButton.h"
#include "game/view/window/PayTableWindow.h"
#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"
#include "tests/game/support/PlayingScreenFixture.h"

namespace quintara::game::testing {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::uint64_t kFramePixels = static_cast<std::uint64_t>(kWidth) * kHeight;

class PlayingScreenCompositeTest : public PlayingScreenFixture {
 protected:
  PlayingScreenCompositeTest() {
    whole_.setDamageTracking(false);
    // Added after the stage's and the tweens' hooks, so it sees each frame's finished tree.
    hook_ = harness.loop().addFrameHook([this](runtime::Micros) { compositeBothWays(); });
  }
  ~PlayingScreenCompositeTest() override { harness.loop().removeFrameHook(hook_); }

  // A spin's answer with a win on two lines, so the win cycle shows its highlights.
  SpinAnswer winning() const {
    SpinAnswer spin;
    spin.machine = machine;
    spin.winChips = 600;
    spin.payLines = {{0, {5, 6, 7}}, {1, {0, 1, 2}}};
    return spin;
  }

  // Composites over the phase's frames; how many differed, and the first difference.
  struct Phase {
    int frames = 0;
    int differing = 0;
    std::uint64_t damaged = 0;
    std::string first;
  };
  Phase run(long long ms) {
    phase_ = {};
    advance(ms);
    return phase_;
  }

 private:
  void compositeBothWays() {
    tracked_.render(harness.stage(), trackedFrame_);
    whole_.render(harness.stage(), wholeFrame_);
    ++phase_.frames;
    phase_.damaged += tracked_.lastFrame().pixelsDamaged;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t a = trackedFrame_.pixel(x, y);
        const std::uint32_t b = wholeFrame_.pixel(x, y);
        if (a != b) {
          if (phase_.differing++ == 0) {
            char text[96];
            std::snprintf(text, sizeof text, "frame %d at %d,%d: %08x, whole %08x", phase_.frames,
                          x, y, a, b);
            phase_.first = text;
          }
          return;
        }
      }
    }
  }

  runtime::Compositor tracked_;
  runtime::Compositor whole_;
  runtime::FrameBuffer trackedFrame_{kWidth, kHeight};
  runtime::FrameBuffer wholeFrame_{kWidth, kHeight};
  runtime::TaskId hook_;
  Phase phase_;
};

TEST_F(PlayingScreenCompositeTest, ASpinItsWinCycleAndAWindowCompositeAsTheWholeFrame) {
  enter();
  const Phase entering = run(1500);
  EXPECT_EQ(entering.differing, 0) << entering.first;

  queueSpin(winning(), startingChips - 50 + 600);
  tap(control("spin"));
  sync();
  const Phase spinning = run(4500);
  EXPECT_EQ(spinning.differing, 0) << spinning.first;
  ASSERT_GT(spinning.frames, 200);
  EXPECT_LT(spinning.damaged, spinning.frames * kFramePixels / 2)
      << "the turning reels are a part of the screen";

  const Phase winCycle = run(4000);
  EXPECT_EQ(winCycle.differing, 0) << winCycle.first;
  EXPECT_LT(winCycle.damaged, winCycle.frames * kFramePixels / 4)
      << "the win's highlights are a small part of the screen";

  tap(*screen->headerBar()->payTableBtn);
  ASSERT_TRUE(openWindow<PayTableWindow>());
  const Phase window = run(1500);
  EXPECT_EQ(window.differing, 0) << window.first;
}

}  // namespace
}  // namespace quintara::game::testing
