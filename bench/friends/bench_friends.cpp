// The friends window as the lobby opens it, on a headless 1280 x 720 runtime in virtual time with
// the real art: a FriendsWindow opened through the window layer, no server connection (opening
// the window sends nothing), and the hub's feed set to N entries of the codes that have extra
// displays or none ("FP", "AF", "SG", "OM", "WJ", "S5" in turn, with their "data"). The players'
// pictures are in the program's picture cache, as after the first look at the feed, so no row
// waits for one.
//  - a display frame (the frame step, tweens, then compositing the stage into a 1280 x 720 frame
//    buffer) while the feed flings, with 100 and with 10,000 entries; flings go back and forth
//    over the same first stretch of the feed whatever its length (a fling that ends is started
//    again outside the timing), so both sizes draw the same rows;
//  - the same while a finger drags the feed, 7 pixels a frame, back and forth over 350 pixels;
//  - drawing the feed: the hub's feed update reaching a freshly opened window (every row made
//    from the art and laid out), and reaching a window that already shows that many rows;
//  - the floor: one memcpy of a 1280 x 720 frame buffer.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "art/ArtLibrary.h"
#include "game/ScreenGeometry.h"
#include "game/model/FeedEntry.h"
#include "game/model/MainData.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/ViewBehaviours.h"
#include "game/view/window/AlertWindow.h"
#include "game/view/window/FriendsWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Picture.h"
#include "runtime/Runtime.h"
#include "support/GameRuntime.h"

namespace {

using namespace quintara;
using game::MainData;
using runtime::Point;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPictures = 6;
// The stretch of the feed the flings cover, in the list's units from its top.
constexpr double kFlingStretch = 4000;

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "bench_friends: %s\n", what);
  std::exit(1);
}

std::string pictureAddress(int n) {
  return "/TallisService/images/ava" + std::to_string(n) + ".jpg";
}

// A stock-avatar-sized picture in one of a few colours.
runtime::Picture::Ptr makePicture(int n) {
  constexpr int side = 100;
  constexpr std::array<std::uint32_t, kPictures> colours{0xFF8A2B3Cu, 0xFF2B5A8Au, 0xFF3C8A2Bu,
                                                         0xFF8A7A2Bu, 0xFF5A2B8Au, 0xFF2B8A7Au};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const bool ring = (x - side / 2) * (x - side / 2) + (y - side / 2) * (y - side / 2) < 900;
      pixels[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)] =
          ring ? 0xFFF5E6C8u : colours[static_cast<std::size_t>(n) % colours.size()];
    }
  }
  return std::make_shared<runtime::Picture>(side, side, std::move(pixels));
}

// The entry at `index` of a feed, cycling through the codes.
std::shared_ptr<game::FeedEntry> makeEntry(int index) {
  struct Kind {
    const char* code;
    const char* data;
  };
  static constexpr std::array<Kind, 6> kinds{{
      {"FP", ""},
      {"AF", ""},
      {"SG", R"({"canSend":true})"},
      {"OM", R"({"canSend":false})"},
      {"WJ", R"({"jackpot":1500000,"slotsId":2})"},
      {"S5", R"({"slotsId":1,"icon":3})"},
  }};
  const Kind& kind = kinds[static_cast<std::size_t>(index) % kinds.size()];
  auto entry = std::make_shared<game::FeedEntry>();
  entry->id = index + 1;
  entry->ago = 60.0 * (index % 5000);
  entry->refUserId = 1000 + index % 700;
  entry->refName = "Player " + std::to_string(1000 + index % 700);
  entry->refAvatar = pictureAddress(1 + index % kPictures);
  entry->code = kind.code;
  entry->data = kind.data;
  return entry;
}

std::shared_ptr<game::FeedList> makeFeed(int count) {
  auto feed = std::make_shared<game::FeedList>();
  feed->reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    feed->push_back(makeEntry(i));
  }
  return feed;
}

class FriendsScreen {
 public:
  FriendsScreen() : game_(kWidth, kHeight) {
    MainData& hub = MainData::getInstance();
    hub.setFriendFeeds(nullptr);
    for (int n = 1; n <= kPictures; ++n) {
      hub.saveAllImgObject()[pictureAddress(n)] = makePicture(n);
    }
    game_.runtime().stage().addChild(game::WindowLayer::getInstance());
  }
  ~FriendsScreen() {
    game::WindowLayer::getInstance()->closeAllWindow();
    game::WindowLayer::getInstance()->removeFromParent();
    window.reset();
    MainData::getInstance().setFriendFeeds(nullptr);
    game_.runtime().stage().removeChildren();
  }
  FriendsScreen(const FriendsScreen&) = delete;
  FriendsScreen& operator=(const FriendsScreen&) = delete;

  // A new friends window in the window layer, the one before closed.
  void open() {
    if (window) {
      window->close();
    }
    window = std::make_shared<game::FriendsWindow>();
    game::WindowLayer::getInstance()->openWindow(window);
    checkNoAlert();
  }
  // The hub's feed update, which the window draws.
  static void setFeed(std::shared_ptr<game::FeedList> feed) {
    MainData::getInstance().setFriendFeeds(std::move(feed));
  }
  // A window showing a feed of `count` entries.
  void show(int count) {
    open();
    setFeed(makeFeed(count));
    checkNoAlert();
    if (!list() || list()->rowArray().size() != static_cast<std::size_t>(count)) {
      die("the feed was not drawn");
    }
    const runtime::Rect view = viewport();
    if (view.empty()) {
      die("the feed's viewport is not on the screen");
    }
  }

  const std::shared_ptr<game::ScrollViewVaro>& list() const { return window->feedList(); }
  // The feed's viewport (the art's container, which holds the rows) on the screen, in pixels.
  runtime::Rect viewport() const { return list()->contentContainer()->parent()->bounds(); }
  runtime::Stage& stage() { return game_.runtime().stage(); }
  void advanceMs(int ms) { game_.runtime().loop().advance(runtime::millis(ms)); }
  void frame() {
    runtime::Loop& loop = game_.runtime().loop();
    loop.advance(loop.nextFrameAt() - loop.now());
  }
  void composite() { game_.runtime().compositor().render(game_.runtime().stage(), target_); }
  const runtime::FrameBuffer& target() const { return target_; }
  double content() const { return list()->contentContainer()->y(); }

  // A flick of 27 pixels per 25 ms towards the later entries while the feed is in the first half
  // of the stretch, back towards the top after.
  void fling() {
    const runtime::Rect view = viewport();
    const double by = content() > -kFlingStretch / 2 ? -27 : 27;
    Point p{view.x + view.width * 0.45, by < 0 ? view.bottom() - 20 : view.y + 20};
    stage().pointerDown(p);
    for (int k = 0; k < 6; ++k) {
      p.y += by;
      stage().pointerMove(p);
      advanceMs(25);
    }
    stage().pointerUp(p);
  }

  std::shared_ptr<game::FriendsWindow> window;

 private:
  static void checkNoAlert() {
    for (const auto& child : game::WindowLayer::getInstance()->children()) {
      if (std::dynamic_pointer_cast<game::AlertWindow>(child)) {
        die("the friends window raised an alert");
      }
    }
  }

  bench::GameRuntime game_;
  runtime::FrameBuffer target_{kWidth, kHeight};
};

void BM_FrameCopyFloor(benchmark::State& state) {
  std::vector<std::uint32_t> from(static_cast<std::size_t>(kWidth) * kHeight, 0xFF123456u);
  std::vector<std::uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopyFloor)->Unit(benchmark::kMicrosecond);

void BM_FeedFlingFrame(benchmark::State& state) {
  FriendsScreen screen;
  screen.show(static_cast<int>(state.range(0)));
  // The stretch flung through both ways first, so its rows are rastered as in a window that has
  // been looked through.
  for (int k = 0; k < 12; ++k) {
    screen.fling();
    while (screen.list()->isMoving()) {
      screen.frame();
      screen.composite();
    }
  }
  screen.fling();
  for (auto _ : state) {
    if (!screen.list()->isMoving()) {
      state.PauseTiming();
      screen.fling();
      state.ResumeTiming();
    }
    screen.frame();
    screen.composite();
    benchmark::DoNotOptimize(screen.target().data());
  }
}
BENCHMARK(BM_FeedFlingFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FeedDragFrame(benchmark::State& state) {
  FriendsScreen screen;
  screen.show(static_cast<int>(state.range(0)));
  const runtime::Rect view = screen.viewport();
  const double low = view.y + 100;
  const double high = low + 350;
  Point p{view.x + view.width * 0.45, high};
  screen.stage().pointerDown(p);
  double step = -7;
  const auto move = [&] {
    p.y += step;
    if (p.y < low || p.y > high) {
      step = -step;
    }
    screen.stage().pointerMove(p);
    screen.frame();
    screen.composite();
  };
  for (int i = 0; i < 120; ++i) {  // rows in reach rastered once
    move();
  }
  for (auto _ : state) {
    move();
    benchmark::DoNotOptimize(screen.target().data());
  }
  screen.stage().pointerUp(p);
}
BENCHMARK(BM_FeedDragFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DrawFeed(benchmark::State& state) {
  FriendsScreen screen;
  std::shared_ptr<game::FeedList> previous;
  for (auto _ : state) {
    state.PauseTiming();
    screen.open();
    // The last feed is freed here rather than inside the timing.
    previous = MainData::getInstance().friendFeeds();
    std::shared_ptr<game::FeedList> feed = makeFeed(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    FriendsScreen::setFeed(std::move(feed));
    benchmark::DoNotOptimize(screen.list().get());
  }
}
BENCHMARK(BM_DrawFeed)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RedrawFeed(benchmark::State& state) {
  FriendsScreen screen;
  screen.show(static_cast<int>(state.range(0)));
  std::shared_ptr<game::FeedList> previous;
  for (auto _ : state) {
    state.PauseTiming();
    previous = MainData::getInstance().friendFeeds();
    std::shared_ptr<game::FeedList> feed = makeFeed(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    FriendsScreen::setFeed(std::move(feed));
    benchmark::DoNotOptimize(screen.list().get());
  }
}
BENCHMARK(BM_RedrawFeed)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
