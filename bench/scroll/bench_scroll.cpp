// The kinetic list on a headless 1280 x 720 runtime in virtual time, a vertical list whose
// viewport fills most of the screen (1180 x 620), each row a rounded panel, a badge and a text
// label 90 units high (about seven in view):
//  - a display frame (the frame step, tweens, then compositing the stage into a 1280 x 720
//    frame buffer) while the list flings, with 100 and with 10,000 rows; a fling that ends is
//    started again (outside the timing), alternating its direction so it stays inside the list;
//  - the same while a finger drags the list, 7 units a frame, back and forth over 350 units;
//  - building a list: setData and 100 or 10,000 addRow calls (the rows are made beforehand),
//    and one updateScroll of the built list, which measures every row again;
//  - the floor: one memcpy of a 1280 x 720 frame buffer.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "art/ArtLibrary.h"
#include "game/ScreenGeometry.h"
#include "game/model/MainData.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/ViewBehaviours.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Graphics.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "support/GameRuntime.h"

namespace {

using namespace quintara;
using runtime::Node;
using runtime::Point;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kViewX = 50;
constexpr double kViewY = 50;
constexpr double kViewWidth = 1180;
constexpr double kViewHeight = 620;
constexpr double kRowHeight = 90;

Node::Ptr makeRow(int index) {
  auto row = Node::create("row");
  auto panel = row->addChild(Node::create("panel"));
  runtime::Graphics& g = panel->graphics();
  g.beginFill(index % 2 == 0 ? 0x5A1022 : 0x4A0C1C);
  g.lineStyle(2, 0xE9B53D);
  g.drawRoundRect(4, 3, kViewWidth - 8, kRowHeight - 6, 12);
  g.noLineStyle();
  g.beginFill(0xE9B53D);
  g.drawCircle(48, kRowHeight / 2, 30);
  g.endFill();
  auto label = runtime::TextField::create("nameTxt");
  runtime::TextFormat format;
  format.size = 26;
  format.color = 0xFFF5DC;
  label->setDefaultTextFormat(format);
  label->setBoxSize(600, 36);
  label->setText("Player " + std::to_string(index) + "  -  1,250,000 chips");
  label->setPosition(100, 26);
  row->addChild(label);
  return row;
}

class ListScreen {
 public:
  ListScreen() : game_(kWidth, kHeight) {}
  ~ListScreen() {
    game_.runtime().stage().removeChildren();
    list.reset();
  }
  ListScreen(const ListScreen&) = delete;
  ListScreen& operator=(const ListScreen&) = delete;

  // A list on the stage with the rows given.
  void show(const std::vector<Node::Ptr>& rows) {
    auto viewport = Node::create("friendsContainer");
    runtime::Graphics& g = viewport->graphics();
    g.beginFill(0x2B0711);
    g.drawRect(0, 0, kViewWidth, kViewHeight);
    g.endFill();
    viewport->setPosition(kViewX, kViewY);
    list = std::make_shared<game::ScrollViewVaro>();
    list->setData(viewport);
    game_.runtime().stage().addChild(list);
    for (const Node::Ptr& row : rows) {
      list->addRow(row);
    }
  }

  runtime::Stage& stage() { return game_.runtime().stage(); }
  void advanceMs(int ms) { game_.runtime().loop().advance(runtime::millis(ms)); }
  void frame() {
    runtime::Loop& loop = game_.runtime().loop();
    loop.advance(loop.nextFrameAt() - loop.now());
  }
  void composite() { game_.runtime().compositor().render(game_.runtime().stage(), target_); }
  const runtime::FrameBuffer& target() const { return target_; }
  double content() const { return list->contentContainer()->y(); }

  // A flick of 27 units per 25 ms (speed 36) up, or down when the list is in its lower half.
  void fling() {
    const double lowest = kViewHeight - list->contentLength();
    const double by = content() > lowest / 2 ? -27 : 27;
    Point p{kViewX + 600, by < 0 ? kViewY + 560 : kViewY + 60};
    stage().pointerDown(p);
    for (int k = 0; k < 6; ++k) {
      p.y += by;
      stage().pointerMove(p);
      advanceMs(25);
    }
    stage().pointerUp(p);
  }

  std::shared_ptr<game::ScrollViewVaro> list;

 private:
  bench::GameRuntime game_;
  runtime::FrameBuffer target_{kWidth, kHeight};
};

std::vector<Node::Ptr> makeRows(int count) {
  std::vector<Node::Ptr> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows.push_back(makeRow(i));
  }
  return rows;
}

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

void BM_FlingFrame(benchmark::State& state) {
  ListScreen screen;
  screen.show(makeRows(static_cast<int>(state.range(0))));
  // Every row in reach rastered once, as a window that has been scrolled through.
  screen.fling();
  while (screen.list->isMoving()) {
    screen.frame();
    screen.composite();
  }
  screen.fling();
  for (auto _ : state) {
    if (!screen.list->isMoving()) {
      state.PauseTiming();
      screen.fling();
      state.ResumeTiming();
    }
    screen.frame();
    screen.composite();
    benchmark::DoNotOptimize(screen.target().data());
  }
}
BENCHMARK(BM_FlingFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DragFrame(benchmark::State& state) {
  ListScreen screen;
  screen.show(makeRows(static_cast<int>(state.range(0))));
  Point p{kViewX + 600, kViewY + 500};
  screen.stage().pointerDown(p);
  double step = -7;
  for (int i = 0; i < 120; ++i) {  // rows in reach rastered once
    p.y += step;
    if (p.y < kViewY + 150 || p.y > kViewY + 500) {
      step = -step;
    }
    screen.stage().pointerMove(p);
    screen.frame();
    screen.composite();
  }
  for (auto _ : state) {
    p.y += step;
    if (p.y < kViewY + 150 || p.y > kViewY + 500) {
      step = -step;
    }
    screen.stage().pointerMove(p);
    screen.frame();
    screen.composite();
    benchmark::DoNotOptimize(screen.target().data());
  }
  screen.stage().pointerUp(p);
}
BENCHMARK(BM_DragFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BuildList(benchmark::State& state) {
  ListScreen screen;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Node::Ptr> rows = makeRows(static_cast<int>(state.range(0)));
    if (screen.list) {
      screen.list->removeFromParent();
      screen.list.reset();
    }
    state.ResumeTiming();
    screen.show(rows);
    benchmark::DoNotOptimize(screen.list.get());
  }
}
BENCHMARK(BM_BuildList)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UpdateScroll(benchmark::State& state) {
  ListScreen screen;
  screen.show(makeRows(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    screen.list->updateScroll();
    benchmark::DoNotOptimize(screen.list->contentLength());
  }
}
BENCHMARK(BM_UpdateScroll)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
