// A display frame of the machine during a spin at 1280 x 720: five reels turning at full speed
// over the tier's machine frame and a full-screen background, on the runtime the game uses
// (virtual clock, fixed-step ticker, stage frame, compositor into the 1280 x 720 frame). One
// frame is the loop's work for one display frame (clips, tickers stepping the reels) plus a
// composite of the whole stage. Then the figures against the budgets: the median frame under
// 2 ms and no heap allocation per frame in the steady spin, counted by the allocation counter
// linked into this binary.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "art/ArtLibrary.h"
#include "game/model/MainData.h"
#include "game/view/slotMachine/slotColumn/SlotColumn.h"
#include "runtime/Clip.h"
#include "runtime/Graphics.h"
#include "runtime/Runtime.h"
#include "support/AllocationCounter.h"

namespace {

using namespace quintara;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kRatio = kHeight / 640.0;  // stageRatio of a 1280 x 720 screen
constexpr double kBudgetMs = 2.0;

std::filesystem::path makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quintara-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    std::exit(1);
  }
  return pattern;
}

// The stage of a machine screen in a spin, the frame's machine parts as the machine container
// leaves them (pay lines, counters and effects hidden).
class SpinningMachine {
 public:
  explicit SpinningMachine(double frameRate) : dataDir_(makeTempDir()) {
    runtime::RuntimeOptions options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.frameRate = frameRate;
    options.virtualTime = true;
    options.dataDir = dataDir_;
    options.seed = 7;
    runtime_ = std::make_unique<runtime::Runtime>(options);
    art::registerArt(runtime_->symbols());
    game::MainData::getInstance().slotsId = 2;

    auto& stage = runtime_->stage();
    auto background = runtime::Node::create("background");
    background->graphics().beginGradientFill(
        runtime::Gradient::linear({0, 0}, {0, kHeight}, {{0, 0x3A1020, 1}, {1, 0x12040A, 1}}));
    background->graphics().drawRect(0, 0, kWidth, kHeight);
    stage.addChild(background);

    auto machine = runtime::Node::create("machineContainer");
    machine->setScale(kRatio);
    machine->setPosition((kWidth - 960 * kRatio) / 2, 65 * kRatio);
    if (auto frame = runtime_->symbols().create("zMachineContainer")) {
      if (auto tiers = std::dynamic_pointer_cast<runtime::Clip>(frame->childByName("background"))) {
        tiers->gotoAndStop("noble");
      }
      for (const char* hidden : {"lineMC", "countFreeSpinIcon", "moneyTextEffect",
                                 "jackpotMoneyTextEffect", "moneyEffect"}) {
        if (auto part = frame->childByName(hidden)) {
          part->setVisible(false);
        }
      }
      if (auto coins =
              std::dynamic_pointer_cast<runtime::Clip>(frame->childByName("moneyEffect"))) {
        coins->stop();
      }
      machine->addChild(frame);
    }
    for (int i = 0; i < 5; ++i) {
      auto column = std::make_shared<game::SlotColumn>();
      column->setPosition(72 + 165 * i, 1);
      machine->addChild(column);
      columns_[static_cast<std::size_t>(i)] = column;
    }
    stage.addChild(machine);

    // Every symbol's raster on every cell: rasters are made once a node is inside the frame,
    // so each symbol is shown on all four cells for a whole turn of the ring (628 units at 50 a
    // step); then the reels spin on their own random symbols, so the measured frames are the
    // steady spin.
    for (const auto& column : columns_) {
      column->startRun();
    }
    const int turn = static_cast<int>(std::ceil(1.1 * frameRate));  // over 30 steps
    for (int id = 0; id < 7; ++id) {
      for (int i = 0; i < turn; ++i) {
        for (const auto& column : columns_) {
          column->showOnAllCells(id);
        }
        frame();
      }
    }
    for (int i = 0; i < turn; ++i) {
      frame();
    }
  }

  ~SpinningMachine() {
    for (auto& column : columns_) {
      column.reset();
    }
    runtime_->stage().removeChildren();
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // One display frame: the loop's frame work, then the whole stage composited.
  void frame() {
    auto& loop = runtime_->loop();
    loop.advance(loop.nextFrameAt() - loop.now());
    composite();
  }
  void composite() { runtime_->compositor().render(runtime_->stage(), target_); }
  const runtime::Compositor::FrameStats& stats() const {
    return runtime_->compositor().lastFrame();
  }
  double speed() const { return columns_[0]->speed(); }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<runtime::Runtime> runtime_;
  std::array<std::shared_ptr<game::SlotColumn>, 5> columns_;
  runtime::FrameBuffer target_{kWidth, kHeight};
};

void BM_SpinFrame(benchmark::State& state) {
  SpinningMachine machine(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    machine.frame();
  }
  state.counters["nodesDrawn"] = static_cast<double>(machine.stats().nodesDrawn);
  state.counters["rasterised"] = static_cast<double>(machine.stats().rasterised);
}
BENCHMARK(BM_SpinFrame)->Arg(60)->Arg(30)->Unit(benchmark::kMillisecond)->MinTime(1.0);

struct Figures {
  double medianMs;
  double p95Ms;
  double allocationsPerFrame;
  std::uint64_t nodesDrawn;
  double speed;
};

Figures measure(double frameRate, int frames) {
  SpinningMachine machine(frameRate);
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  long allocations = 0;
  auto counting = std::make_unique<quintara::test::AllocationCounter>();
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    machine.frame();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    times.push_back(spent.count());
  }
  allocations = counting->count();
  counting.reset();
  const double allocated = static_cast<double>(allocations) / frames;
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[times.size() * 95 / 100], allocated,
          machine.stats().nodesDrawn, machine.speed()};
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bool withinBudget = true;
  std::printf("\nSteady spin of five reels at %d x %d (update and composite), 1200 frames each:\n",
              kWidth, kHeight);
  for (const double fps : {60.0, 30.0}) {
    const Figures f = measure(fps, 1200);
    const bool fast = f.medianMs < kBudgetMs;
    const bool still = f.allocationsPerFrame == 0;
    withinBudget = withinBudget && fast && still && f.speed == 50;
    std::printf(
        "  at %2.0f fps: median %.3f ms (budget < %.1f ms: %s), p95 %.3f ms, heap allocations "
        "per frame %.3f (budget 0: %s), %llu nodes drawn, reel speed %.0f\n",
        fps, f.medianMs, kBudgetMs, fast ? "ok" : "OVER", f.p95Ms, f.allocationsPerFrame,
        still ? "ok" : "OVER", static_cast<unsigned long long>(f.nodesDrawn), f.speed);
  }
  return withinBudget ? 0 : 2;
}
