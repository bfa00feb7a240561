// The window path as the client runs it, under SDL's dummy video driver (no display needed): the
// runtime composites into an SdlWindow and presents at the frames where something shown changed,
// a click pushed as SDL events reaches the node under it at the window's size, and closing the
// window ends the run.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "backend/sdl/SdlEnvironment.h"
#include "backend/sdl/SdlWindow.h"
#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/Graphics.h"
#include "runtime/Runtime.h"

namespace quintara::backend {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;

// Hands the window's frames on and counts the presents.
class CountingSurface final : public runtime::DisplaySurface {
 public:
  explicit CountingSurface(SdlWindow& window) : window_(window) {}
  runtime::FrameBuffer& frameBuffer() override { return window_.frameBuffer(); }
  void present() override {
    ++presents;
    window_.present();
  }
  // The runtime presents only what changed: the window's own partial upload.
  void presentChanged(std::span<const runtime::PixelBox> changed) override {
    ++presents;
    window_.presentChanged(changed);
  }
  int presents = 0;

 private:
  SdlWindow& window_;
};

runtime::Node::Ptr filledBox(const std::string& name, std::uint32_t rgb, double w, double h) {
  auto box = runtime::Node::create(name);
  box->graphics().beginFill(rgb);
  box->graphics().drawRect(0, 0, w, h);
  box->graphics().endFill();
  return box;
}

class WindowedRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlEnvironment::useDummyVideo();
    dataDir_ = std::filesystem::temp_directory_path() /
               ("quintara-window-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dataDir_);
    runtime::RuntimeOptions options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.virtualTime = true;
    options.dataDir = dataDir_;
    runtime_ = std::make_unique<runtime::Runtime>(options);
    std::string error;
    window_ =
        SdlWindow::open(runtime_->stage(), {"windowed runtime test", kWidth, kHeight}, &error);
    if (!window_) {
      GTEST_SKIP() << "SDL cannot open a window even with its dummy driver: " << error;
    }
    surface_ = std::make_unique<CountingSurface>(*window_);
    runtime_->attachDisplay(surface_.get(), runtime::PresentMode::EveryFrame);
  }

  void TearDown() override {
    if (runtime_) {
      runtime_->attachDisplay(nullptr, runtime::PresentMode::OnDemand);
      runtime_->stage().removeChildren();
    }
    window_.reset();
    runtime_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  void frames(int n) { runtime_->loop().advance(n * runtime_->loop().frameInterval()); }
  int presents() const { return surface_->presents; }
  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  std::filesystem::path dataDir_;
  std::unique_ptr<runtime::Runtime> runtime_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<CountingSurface> surface_;
};

TEST_F(WindowedRuntime, PresentsOnlyFramesWhereSomethingShownChanged) {
  auto box = filledBox("box", 0x20A040, 40, 30);
  runtime_->stage().addChild(box);
  // A spinner that plays on while hidden, as a loading indicator left on a screen does.
  auto spinner = runtime::Clip::create("spinner");
  auto blade = filledBox("blade", 0xFFFFFF, 10, 2);
  for (const double degrees : {0.0, 120.0, 240.0}) {
    runtime::ChildState state;
    state.child = blade;
    state.rotation = degrees;
    spinner->addFrame(runtime::Frame{"", {state}});
  }
  spinner->setVisible(false);
  spinner->play();
  runtime_->stage().addChild(spinner);

  frames(1);
  EXPECT_EQ(presents(), 1) << "the first frame shows the stage";
  runtime::FrameBuffer shown(1, 1);
  std::string error;
  ASSERT_TRUE(window_->readBack(shown, &error)) << error;
  EXPECT_EQ(shown.pixel(10, 10), 0xFF20A040u);
  EXPECT_EQ(shown.pixel(100, 60), 0xFF000000u);

  frames(30);
  EXPECT_EQ(presents(), 1) << "an idle screen with a hidden spinner presents nothing";
  EXPECT_GT(spinner->currentFrame(), 0);

  box->setX(50);
  frames(3);
  EXPECT_EQ(presents(), 2) << "one change, one present";
  ASSERT_TRUE(window_->readBack(shown, &error)) << error;
  EXPECT_EQ(shown.pixel(10, 10), 0xFF000000u);
  EXPECT_EQ(shown.pixel(60, 10), 0xFF20A040u);

  spinner->setVisible(true);
  frames(3);
  EXPECT_EQ(presents(), 5) << "a shown spinner presents every frame it turns";
}

TEST_F(WindowedRuntime, AClickInTheWindowReachesTheNodeUnderIt) {
  auto left = filledBox("left", 0xFF0000, 80, 90);
  auto right = filledBox("right", 0x0000FF, 80, 90);
  right->setX(80);
  runtime_->stage().addChild(left);
  runtime_->stage().addChild(right);
  std::vector<std::string> clicked;
  for (const auto& node : {left, right}) {
    node->addEventListener(
        runtime::PointerEvent::CLICK,
        [&clicked, name = node->name()](runtime::Event&) { clicked.push_back(name); });
  }
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 120;
    e.button.y = 45;
    push(e);
  }
  frames(1);  // the window is polled as a loop source at every frame
  EXPECT_EQ(clicked, std::vector<std::string>{"right"});
}

TEST_F(WindowedRuntime, ClosingTheWindowEndsTheRun) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  push(close);
  frames(1);
  EXPECT_TRUE(runtime_->loop().quitRequested());
}

}  // namespace
}  // namespace quintara::backend
