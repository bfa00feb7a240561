// The sign-in screen's drifting lights on the virtual clock: they move to whole screen pixels,
// five times a second, stay on the screen, and stand still once stopped or once the screen leaves.
#include "game/view/idle/DriftingLights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/view/screen/LoadingScreen.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

std::vector<runtime::Point> placesOf(const runtime::Node& lights) {
  std::vector<runtime::Point> places;
  for (std::size_t i = 0; i < lights.numChildren(); ++i) {
    places.push_back({lights.childAt(i)->x(), lights.childAt(i)->y()});
  }
  return places;
}

bool samePlaces(const std::vector<runtime::Point>& a, const std::vector<runtime::Point>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) {
      return false;
    }
  }
  return a.size() == b.size();
}

TEST(DriftingLightsTest, TheyDriftByWholePixelsAndStayOnTheScreen) {
  FramePlatform platform(1024, 768);
  auto lights = std::make_shared<DriftingLights>();
  platform.stage().addChild(lights);
  // Scaled as the sign-in screen is at 1024 x 768, so design units are not screen pixels.
  lights->setScale(1.2);
  lights->layOut(853, 640);
  lights->start();
  const auto first = placesOf(*lights);
  bool moved = false;
  for (int step = 0; step < 150; ++step) {  // half a minute
    platform.harness.advanceMs(static_cast<int>(DriftingLights::STEP_MS));
    const auto now = placesOf(*lights);
    moved = moved || !samePlaces(now, first);
    for (std::size_t i = 0; i < now.size(); ++i) {
      const runtime::Point device = lights->childAt(i)->localToGlobal({0, 0});
      EXPECT_NEAR(device.x, std::round(device.x), 1e-6);
      EXPECT_NEAR(device.y, std::round(device.y), 1e-6);
      const runtime::Rect b = lights->childAt(i)->bounds();
      EXPECT_GE(b.x, 0) << i;
      EXPECT_LE(b.x + b.width, 1024.5) << i;
      EXPECT_GE(b.y, 0) << i;
      EXPECT_LE(b.y + b.height, 768.5) << i;
    }
  }
  EXPECT_TRUE(moved);
  // Slowly: a step never takes a glow more than a few pixels.
  EXPECT_LT(
      std::abs(lights->placeAt(0, 1000).x -
               lights->placeAt(0, 1000 + static_cast<std::int64_t>(DriftingLights::STEP_MS)).x),
      4);
}

TEST(DriftingLightsTest, TheSignInScreenStopsThemWhenItLeavesTheStage) {
  FramePlatform platform;
  auto screen = std::make_shared<LoadingScreen>("https://m.social.test/quintara");
  screen->isShowLoginBox = true;
  screen->resize();
  platform.stage().addChild(screen);
  for (int frames = 0; !screen->loginLayoutReady() && frames < 1000; ++frames) {
    platform.frames(1);
  }
  ASSERT_TRUE(screen->loginLayoutReady());
  EXPECT_TRUE(screen->lights().running());

  screen->removeFromParent();
  EXPECT_FALSE(screen->lights().running());
  const auto before = placesOf(screen->lights());
  platform.harness.advanceMs(5000);
  EXPECT_TRUE(samePlaces(placesOf(screen->lights()), before));

  platform.stage().addChild(screen);
  EXPECT_TRUE(screen->lights().running());
}

}  // namespace
}  // namespace quintara::game::testing
