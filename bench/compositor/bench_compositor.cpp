// The compositor's cost per display frame: 100 cached 154 x 157 symbols (the reel cell size)
// onto a 1280 x 720 frame, at scale 1 and at the 1280 x 720 stage ratio 1.125, beside a plain
// copy of one frame buffer, the physical floor, measured in the same run. Each compositing
// figure also reports itself in frame-buffer copies ("copies"). A rotated variant shows the cost
// of the transformed path that rotating nodes take, and a counting label (a new number laid out
// and rasterised every frame) the cost of text that changes on every frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/Compositor.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Graphics.h"
#include "runtime/Node.h"
#include "runtime/TextField.h"

namespace {

using namespace quintara::runtime;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Milliseconds for one copy of a 1280 x 720 frame buffer, the best of a few rounds.
double copyMilliseconds() {
  std::vector<std::uint32_t> from(static_cast<std::size_t>(kWidth) * kHeight, 0xFF123456u);
  std::vector<std::uint32_t> to(from.size());
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    constexpr int kCopies = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopies; ++i) {
      std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count() / kCopies);
  }
  return best;
}

// A symbol: a rounded panel with a gradient, an outline and an inner mark, so its raster has
// opaque, translucent and empty pixels like the art's.
Node::Ptr symbol(int index) {
  auto node = Node::create("symbol");
  Graphics& g = node->graphics();
  g.beginGradientFill(Gradient::linear(
      {0, 0}, {0, 157},
      {{0, 0xE0B040u + static_cast<std::uint32_t>(index % 7) * 0x000810u, 1}, {1, 0x603010, 0.9}}));
  g.lineStyle(3, 0xFFF0C0);
  g.drawRoundRect(2, 2, 150, 153, 14);
  g.noLineStyle();
  g.beginFill(0xFFFFFF, 0.6);
  g.drawCircle(77, 78, 40);
  g.endFill();
  return node;
}

Node::Ptr machine(double scale, double rotation) {
  auto root = Node::create("stage");
  auto screen = root->addChild(Node::create("screen"));
  screen->setScale(scale);
  for (int i = 0; i < 100; ++i) {
    auto cell = screen->addChild(symbol(i));
    cell->setPosition((i % 10) * 104.0, (i / 10) * 52.0);
    cell->setRotation(rotation);
  }
  return root;
}

void composite(benchmark::State& state, double scale, double rotation) {
  FrameBuffer frame(kWidth, kHeight);
  Compositor compositor;
  Node::Ptr root = machine(scale, rotation);
  compositor.render(*root, frame);  // rasterise every symbol once
  const double copy = copyMilliseconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    compositor.render(*root, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  const double perFrame = spent.count() / static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = perFrame;
  state.counters["copy_ms"] = copy;
  state.counters["copies"] = perFrame / copy;
  state.counters["rasterised"] = static_cast<double>(compositor.lastFrame().rasterised);
}

void BM_FrameBufferCopy(benchmark::State& state) {
  std::vector<std::uint32_t> from(static_cast<std::size_t>(kWidth) * kHeight, 0xFF123456u);
  std::vector<std::uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(from.size() * 4));
}
BENCHMARK(BM_FrameBufferCopy)->Unit(benchmark::kMillisecond);

void BM_Composite100Cached(benchmark::State& state) {
  composite(state, 1.0, 0);
}
BENCHMARK(BM_Composite100Cached)->Unit(benchmark::kMillisecond);

void BM_Composite100CachedScale1125(benchmark::State& state) {
  composite(state, 1.125, 0);
}
BENCHMARK(BM_Composite100CachedScale1125)->Unit(benchmark::kMillisecond);

void BM_Composite100CachedRotated(benchmark::State& state) {
  composite(state, 1.125, 10);
}
BENCHMARK(BM_Composite100CachedRotated)->Unit(benchmark::kMillisecond);

// A win count-up: the label's text changes every frame, so it is laid out and rasterised again.
void BM_CountUpLabel(benchmark::State& state) {
  FrameBuffer frame(320, 80);
  Compositor compositor;
  auto root = Node::create("stage");
  root->setScale(1.125);
  auto label = TextField::create("lastWinTxt");
  TextFormat format;
  format.size = 24;
  format.bold = true;
  format.color = 0xFFE060;
  label->setDefaultTextFormat(format);
  label->setAutoSize(TextAutoSize::Center);
  label->setX(140);
  root->addChild(label);
  long amount = 1'000'000;
  std::string text;
  for (auto _ : state) {
    amount += 1'237;
    text = std::to_string(amount);
    label->setText(text);
    compositor.render(*root, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["rasterised"] = static_cast<double>(compositor.lastFrame().rasterised);
}
BENCHMARK(BM_CountUpLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
