/*
 * Drives a whole runtime on a virtual clock, so time passes only when a test advances the loop.
 * Tests change the stage, advance, and then look at pixels, present counts, the next wake-up time
 * or the sound log. A counting surface stands in for the display and is attached by raw pointer,
 * so each test that attaches one detaches it before the end. Files go to a directory of the test's
 * own that is deleted afterwards.
 */
#include "runtime/Runtime.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "runtime/Clip.h"
#include "runtime/Graphics.h"
#include "runtime/Timer.h"

namespace quintara::runtime {
namespace {

// A display that counts what it is shown.
class CountingSurface final : public DisplaySurface {
 public:
  CountingSurface(int w, int h) : frame_(w, h) {}
  FrameBuffer& frameBuffer() override { return frame_; }
  // Counts presents only; the pixels stay in the frame buffer for the test to read.
  void present() override { ++presented; }
  int presented = 0;

 private:
  FrameBuffer frame_;
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running in parallel out of each other's
    // directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-runtime-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Passing no seed leaves the choice to the runtime; the default of 1 keeps the other tests
  // repeatable.
  RuntimeOptions options(std::optional<std::uint64_t> seed = 1) const {
    RuntimeOptions o;
    o.screenWidth = 320;
    o.screenHeight = 200;
    o.frameRate = 30;
    o.virtualTime = true;
    o.dataDir = dir_;
    o.seed = seed;
    return o;
  }
  // Covers x and y from 0 to 49 in its own coordinates. The fill has no alpha byte, so drawn
  // pixels read back as 0xFFFF0000.
  static Node::Ptr redSquare() {
    auto square = Node::create("square");
    square->graphics().beginFill(0xFF0000);
    square->graphics().drawRect(0, 0, 50, 50);
    square->graphics().endFill();
    return square;
  }

  std::filesystem::path dir_;
};

TEST_F(RuntimeTest, IsMadeFromItsOptions) {
  Runtime runtime(options());
  EXPECT_TRUE(runtime.virtualTime());
  EXPECT_TRUE(runtime.clock().isVirtual());
  EXPECT_EQ(runtime.loop().frameRate(), 30);
  EXPECT_EQ(runtime.stage().stageWidth(), 320);
  EXPECT_EQ(runtime.stage().screen().height, 200);
  EXPECT_EQ(runtime.stores().dataDir(), dir_);
  EXPECT_EQ(runtime.frame().width(), 320);

  EXPECT_FALSE(runtime.debug().tracesShown());

  // The same options with the clock and the traces switched, to show that neither result is fixed.
  auto real = options();
  real.virtualTime = false;
  real.debugTraces = true;
  Runtime traced(real);
  EXPECT_FALSE(traced.clock().isVirtual());
  EXPECT_TRUE(traced.debug().tracesShown());
}

TEST_F(RuntimeTest, AnUprightScreenIsShownLandscape) {
  auto upright = options();
  upright.screenWidth = 200;
  upright.screenHeight = 320;
  Runtime runtime(upright);
  // The device's report stays as it is; the display area and every frame are turned.
  EXPECT_EQ(runtime.stage().screen().width, 200);
  EXPECT_EQ(runtime.stage().screen().height, 320);
  EXPECT_EQ(runtime.stage().stageWidth(), 320);
  EXPECT_EQ(runtime.stage().stageHeight(), 200);
  // At x 260 the square spans 260 to 309, beyond the upright width of 200, so it is visible only
  // if the frame really is 320 wide.
  runtime.stage().addChild(redSquare())->setX(260);
  EXPECT_EQ(runtime.frame().width(), 320);
  EXPECT_EQ(runtime.frame().height(), 200);
  EXPECT_EQ(runtime.frame().pixel(300, 10), 0xFFFF0000u) << "the right of a landscape frame";
}

TEST_F(RuntimeTest, PresentsEveryChangedFrameAndOnlyThose) {
  Runtime runtime(options());
  CountingSurface surface(320, 200);
  runtime.attachDisplay(&surface, PresentMode::EveryFrame);
  // At 30 frames a second, 100 ms spans about three frames, yet only the first has something new
  // to show.
  runtime.loop().advance(millis(100));
  EXPECT_EQ(surface.presented, 1) << "the first frame, then nothing changed";
  auto square = runtime.stage().addChild(redSquare());
  runtime.loop().advance(millis(100));
  EXPECT_EQ(surface.presented, 2);
  EXPECT_EQ(surface.frameBuffer().pixel(10, 10), 0xFFFF0000u);
  square->setX(100);
  // A frame lasts about 33.3 ms, so 34 ms is enough for one to fall due.
  runtime.loop().advance(millis(34));
  EXPECT_EQ(surface.presented, 3);
  // The square now spans 100 to 149, so its old place must have been repainted with the black
  // background.
  EXPECT_EQ(surface.frameBuffer().pixel(10, 10), 0xFF000000u);
  EXPECT_EQ(surface.frameBuffer().pixel(110, 10), 0xFFFF0000u);
  // The surface is declared after the runtime and so is destroyed first; detaching keeps the
  // runtime from holding a dangling pointer.
  runtime.attachDisplay(nullptr, PresentMode::OnDemand);
}

// What a real-clock loop does next once the stage is shown: with nothing moving (a stopped clip
// included) it sleeps to the next timer; anything that moves, listens for frames or changed the
// stage makes the next frame the wake-up. Decided the same on the virtual clock, which runs every
// frame regardless.
TEST_F(RuntimeTest, TheNextWakeUpIsTheNextTimerAtRestAndTheNextFrameWhileSomethingMoves) {
  struct Case {
    const char* what;
    // Sets up one situation and returns a function that ends it, so that the same runtime can be
    // checked before, during and after.
    std::function<std::function<void()>(Runtime&, Node&)> start;  // returns the undo
    bool frameHasWork;
  };
  const std::vector<Case> cases = {
      {"at rest", [](Runtime&, Node&) { return [] {}; }, false},
      {"a playing clip",
       [](Runtime& r, Node&) {
         // Two frames, because a clip needs more than one to move. The undo captures the pointer
         // by value, which keeps the clip available for removal.
         auto clip = Clip::create("playing");
         clip->addFrame(Frame{});
         clip->addFrame(Frame{});
         clip->play();
         r.stage().addChild(clip);
         return [&r, clip] { r.stage().removeChild(*clip); };
       },
       true},
      {"an enterFrame listener on a hidden node",
       [](Runtime&, Node& square) {
         // Hidden, so that the listener alone, not anything drawn, is the reason for frame work.
         square.setVisible(false);
         const ListenerId id = square.addEventListener(Event::ENTER_FRAME, [](Event&) {});
         return [&square, id] { square.removeEventListener(id); };
       },
       true},
      {"a running tween",
       [](Runtime& r, Node&) {
         TweenHandle tween = r.tweener().value(0, 1, 10, [](double) {});
         // Kills the tween through a copy of the handle, which must stop the same tween.
         return [tween]() mutable { tween.kill(); };
       },
       true},
      {"a change on the stage",
       [](Runtime&, Node& square) {
         square.setX(square.x() + 1);
         // Nothing to undo: showing the changed stage in the next advance settles it.
         return [] {};
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime runtime(options());
    CountingSurface surface(320, 200);
    runtime.attachDisplay(&surface, PresentMode::EveryFrame);
    const Node::Ptr square = runtime.stage().addChild(redSquare());
    auto still = Clip::create("still");  // a clip of several frames, stopped: no frame work
    still->addFrame(Frame{});
    still->addFrame(Frame{});
    still->stop();
    runtime.stage().addChild(still);
    Timer timer(runtime.loop(), 500);
    timer.start();
    runtime.loop().advance(millis(100));  // shown; the timer is due at 500 ms
    // The baseline must hold first, or a later result could come from the setup instead of the
    // case.
    ASSERT_FALSE(runtime.loop().frameHasWork());
    ASSERT_EQ(runtime.loop().nextWorkAt(), millis(500));

    const std::function<void()> undo = c.start(runtime, *square);
    EXPECT_EQ(runtime.loop().frameHasWork(), c.frameHasWork);
    // At 100 ms the next frame comes well before the timer, so the two expected times cannot be
    // confused.
    EXPECT_EQ(runtime.loop().nextWorkAt(),
              c.frameHasWork ? runtime.loop().nextFrameAt() : millis(500));
    undo();
    runtime.loop().advance(millis(100));  // what the undo changed is shown
    EXPECT_FALSE(runtime.loop().frameHasWork());
    // The clock is now at 200 ms and the timer has not fired, so its due time is unchanged.
    EXPECT_EQ(runtime.loop().nextWorkAt(), millis(500));
    runtime.attachDisplay(nullptr, PresentMode::OnDemand);
  }
}

TEST_F(RuntimeTest, OnDemandDrawsOnlyWhenTheFrameIsAskedFor) {
  Runtime runtime(options());
  CountingSurface surface(320, 200);
  // Green appears nowhere on the stage, so a pixel that is still green proves the surface was not
  // drawn to.
  surface.frameBuffer().clear(0xFF00FF00u);
  runtime.attachDisplay(&surface, PresentMode::OnDemand);
  runtime.stage().addChild(redSquare());
  runtime.loop().advance(millis(1000));
  EXPECT_EQ(surface.presented, 0);
  EXPECT_EQ(surface.frameBuffer().pixel(10, 10), 0xFF00FF00u) << "nothing drawn per frame";
  // Asking for the frame draws the current stage, red square on black, without touching the
  // attached surface's count.
  EXPECT_EQ(runtime.frame().pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(runtime.frame().pixel(100, 100), 0xFF000000u);
  const auto png = dir_ / "shot.png";
  ASSERT_TRUE(runtime.screenshot(png));
  EXPECT_GT(std::filesystem::file_size(png), 0u);
  std::string error;
  // The parent directory does not exist, so the write fails and the reason goes into the error
  // string.
  EXPECT_FALSE(runtime.screenshot(dir_ / "missing" / "shot.png", &error));
  EXPECT_FALSE(error.empty());
  runtime.attachDisplay(nullptr, PresentMode::OnDemand);
}

TEST_F(RuntimeTest, ASeedReplaysEveryDraw) {
  const auto draws = [](Runtime& runtime) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 8; ++i) {
      out.push_back(runtime.random()());
    }
    return out;
  };
  Runtime a(options(42));
  Runtime b(options(42));
  Runtime c(options(43));
  Runtime high(options(42 + (1ull << 32)));
  EXPECT_EQ(a.seed(), 42u);
  EXPECT_EQ(draws(a), draws(b));
  EXPECT_NE(draws(a), draws(c));
  EXPECT_NE(draws(b), draws(high)) << "every bit of the seed counts";
  Runtime unseeded(options(std::nullopt));
  // A runtime without a given seed still reports the one it picked, which is enough to repeat its
  // draws.
  Runtime replay(options(unseeded.seed()));
  EXPECT_EQ(draws(unseeded), draws(replay));
}

TEST_F(RuntimeTest, LogsEverySoundStartAtItsTime) {
  Runtime runtime(options());
  PcmBuffer pcm;
  pcm.samples.assign(200, 0);
  ASSERT_TRUE(runtime.sound().registerSound("spinSound", pcm));
  runtime.loop().advance(millis(120));
  ASSERT_TRUE(runtime.sound().start("spinSound", 2, 0.25));
  // A failed start leaves no entry, hence the single record below.
  EXPECT_FALSE(runtime.sound().start("unknownSound"));
  const auto& starts = runtime.soundStarts().starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].id, "spinSound");
  EXPECT_EQ(starts[0].loops, 2);
  EXPECT_EQ(starts[0].volume, 0.25);
  // Stamped with the loop's time, the 120 ms advanced above.
  EXPECT_EQ(starts[0].atMs, 120);

  // A count below 1 plays once but is logged as the game gave it.
  ASSERT_TRUE(runtime.sound().start("spinSound", 0, 1.0));
  ASSERT_EQ(runtime.soundStarts().starts().size(), 2u);
  EXPECT_EQ(runtime.soundStarts().starts()[1].loops, 0);
}

TEST_F(RuntimeTest, StoresLiveInTheDataDirectory) {
  // The temporary stream is closed before the runtime is created, so the store finds the complete
  // file.
  std::ofstream(dir_ / "settingInfo.json") << R"({"isSoundOn": true})";
  Runtime runtime(options());
  EXPECT_EQ(runtime.stores().store("settingInfo")->get("isSoundOn"), true);
}

}  // namespace
}  // namespace quintara::runtime
