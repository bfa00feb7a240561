// The machine screen as the game plays it, against the tests' scripted peer on a thread of its
// own (loopback):
//  - a spin cycle in virtual time, headless as autoplay runs it: the spin button pressed through
//    the stage, the request, the answer (a loss, a win on two lines, a big win in turn), the
//    reels started and stopped, spinFinish, the count-ups and the win display, the decision and
//    back to idle; the budget is 5 ms of wall time per cycle;
//  - a display frame of the whole machine screen at 1280 x 720 during a spin (header, machine,
//    bottom bar, background, effect and window layers; update and composite), with the heap
//    allocations per frame counted by the allocation counter linked into this binary; the
//    budget is a median under 2 ms and nothing allocated in the steady spin;
//  - display frames of the machine screen during a spin and during the win cycle after one, at
//    1280 x 720 and 2560 x 1440, composited with damage (only what changed) and whole, each
//    beside a memcpy of the same frame measured in the same run;
//  - a frame's update alone (the loop's frame work: sources, the stage's frame, tweens; not the
//    composite) of the machine screen at rest and in the win cycle, with and without 10,000
//    extra hidden nodes on the screen; the budget is a median of 0.06 ms at rest either way.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "art/ArtLibrary.h"
#include "game/ScreenGeometry.h"
#include "game/control/MainCommand.h"
#include "game/mini/MiniBehaviours.h"
#include "game/model/MainData.h"
#include "game/view/Background.h"
#include "game/view/BottomBar.h"
#include "game/view/MachineContainer.h"
#include "game/view/ViewBehaviours.h"
#include "game/view/button/MobileButton.h"
#include "game/view/effectLayer/EffectLayer.h"
#include "game/view/screen/PlayingScreen.h"
#include "game/view/slotMachine/slotColumn/SlotColumn.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "net/GameClient.h"
#include "runtime/Graphics.h"
#include "runtime/Runtime.h"
#include "support/AllocationCounter.h"
#include "support/ScriptedPeer.h"
#include "support/WireFrames.h"

namespace {

// The median of the figures, then their smallest and largest.
std::array<double, 3> range(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

using namespace quintara;
namespace frames = test::frames;
using game::MainData;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kCycleBudgetMs = 5.0;
constexpr double kFrameBudgetMs = 2.0;
constexpr double kUpdateBudgetMs = 0.06;
constexpr int kHiddenNodes = 10'000;
constexpr std::int32_t kPlayer = 7;

std::filesystem::path makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quintara-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    std::exit(1);
  }
  return pattern;
}

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "bench_machine: %s\n", what);
  std::exit(1);
}

net::TypedObject userSlots() {
  net::IntArray lines;
  for (int line = 0; line < 20; ++line) {
    lines.push_back(line);
  }
  net::TypedObject slots;
  slots.putInt("bet", 10)
      .putIntArray("lines", lines)
      .putString("autoOption", "")
      .putInt("autoValue", 0)
      .putInt("freeSpins", 0);
  return slots;
}

// The answers of a spin in turn: a loss, a win on two lines, a big win.
net::TypedObject spinAnswer(int turn) {
  net::ObjectArray payLines;
  std::int64_t win = 0;
  if (turn % 3 != 0) {
    for (const int line : {0, 1}) {
      net::TypedObject entry;
      entry.putInt("line", line).putIntArray("matched", {5, 6, 7});
      payLines.push_back(std::move(entry));
    }
    win = turn % 3 == 1 ? 60 : 1200;
  }
  net::TypedObject result;
  result.putIntArrays("slots", {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6, 1}})
      .putObjectArray("payLines", std::move(payLines))
      .putLong("winChips", win)
      .putBool("isWinJackpot", false)
      .putInt("freeSpins", 0)
      .putObjectArray("bonusGames", {});
  net::TypedObject answer;
  answer.putBool("success", true)
      .putObject("spinResult", std::move(result))
      .putObject("userSlots", userSlots());
  return answer;
}

net::User player(std::int64_t chips) {
  net::TypedObject gameInfo;
  gameInfo.putLong("chips", chips)
      .putLong("biggestWon", 0)
      .putInt("jackpots", 0)
      .putInt("dailyTicket", 0)
      .putInt("friendTicket", 0);
  return net::User{
      kPlayer, std::to_string(kPlayer), {{"gameInfo", net::Value::ofObject(gameInfo)}}};
}

// A signed-in player on the Commoner machine screen, the peer answering on its own thread.
class MachineScreen {
 public:
  // answerSpins false: spins stay unanswered, so the reels turn for as long as one measures.
  explicit MachineScreen(bool answerSpins, int width = kWidth, int height = kHeight)
      : dataDir_(makeTempDir()), target_(width, height) {
    runtime::RuntimeOptions options;
    options.screenWidth = width;
    options.screenHeight = height;
    options.virtualTime = true;
    options.dataDir = dataDir_;
    options.seed = 7;
    runtime_ = std::make_unique<runtime::Runtime>(options);
    game::ViewBehaviours::registerAll(runtime_->symbols());
    game::MiniBehaviours::registerAll(runtime_->symbols());
    art::registerArt(runtime_->symbols());

    MainData& hub = MainData::getInstance();
    const game::ScreenGeometry geometry = game::ScreenGeometry::fromScreen(width, height);
    hub.realStageWidth = geometry.realStageWidth;
    hub.realStageHeight = geometry.realStageHeight;
    hub.stageRatio = geometry.stageRatio;
    hub.deltaWidth = geometry.deltaWidth;
    hub.slotsId = 1;
    hub.serverConfig = game::ServerConfigData{"127.0.0.1", peer_.port(), "QXZone", false, 8080};
    // The hub outlives each of these sessions: the last one's pulses and records go.
    hub.setIsConnectSuccess(false);
    hub.setLoginSuccess(false);
    hub.setJoinLobbySuccess(false);
    hub.userSlots.reset();
    hub.slotsInfo.reset();
    hub.myInfo()->chips.reset();

    peer_.answerHandshake();
    peer_.on(wire::Frame::kLoginRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
      p.send(frames::loginSuccess(net::User{kPlayer, std::to_string(kPlayer), {}}));
    });
    peer_.on(wire::Frame::kJoinRoomRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
      p.send(frames::roomJoined(net::Room{1, "QXRoom"}));
    });
    peer_.on(wire::Frame::kExtensionRequest,
             [this, answerSpins](test::ScriptedPeer& p, const wire::Frame& frame) {
               const std::string& name = frame.extension_request().command();
               if (name == "spin") {
                 if (answerSpins) {
                   p.send(frames::extensionResponse(name, spinAnswer(turn_++)));
                 }
               } else if (name == "getSlotsInfo") {
                 net::TypedObject info;
                 info.putInt("slotsId", 1)
                     .putInt("lines", 20)
                     .putIntArray("betSteps", {2, 10, 50})
                     .putLong("jackpot", 50000);
                 net::TypedObject answer;
                 answer.putObject("slotsInfo", info).putObject("userSlots", userSlots());
                 p.send(frames::extensionResponse(name, answer));
               } else {
                 net::TypedObject fine;
                 fine.putBool("success", true);
                 p.send(frames::extensionResponse(name, fine));
               }
             });
    peer_.startThread();

    runtime::Stage& stage = runtime_->stage();
    background_ = std::make_shared<game::Background>();
    background_->setType(game::Background::SLOT_BACKGROUND);
    background_->resize();
    stage.addChild(background_);
    hub.background = background_;

    command().connect();
    awaitServer([&] { return hub.isConnectSuccess(); });
    command().login({}, {}, {});
    awaitServer([&] { return hub.loginSuccess(); });
    command().joinLobbyRoom();
    awaitServer([&] { return hub.joinLobbySuccess(); });
    peer_.send(frames::userVariablesUpdate(player(1'000'000'000), {"gameInfo"}));
    awaitServer([&] { return hub.myInfo()->chips.has_value(); });

    screen_ = std::make_shared<game::PlayingScreen>();
    stage.addChild(screen_);
    stage.addChild(game::EffectLayer::getInstance());
    stage.addChild(game::WindowLayer::getInstance());
    command().getSlotsInformation();
    awaitServer([&] { return hub.userSlots != nullptr; });
    spin_ = std::dynamic_pointer_cast<game::MobileButton>(
        screen_->bottomBar()->contentNode()->findPath("spin"));
    if (!spin_) {
      die("the bottom bar has no spin button");
    }
    // The header's first count-up ends.
    runFrames(90);
  }

  ~MachineScreen() {
    // The count-up layer outlives the runtime: its last count-ups end on this one's frames.
    for (int i = 0; i < 120 && game::EffectLayer::getInstance()->runningCount() > 0; ++i) {
      frame();
    }
    peer_.stop();
    command().disconnect();
    runtime_->stage().removeChildren();
    screen_.reset();
    background_.reset();
    game::WindowLayer::getInstance()->removeChildren();
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  static game::ClientToServerCommand& command() {
    return game::MainCommand::getInstance().clientToServerCommand;
  }

  // Reads the network without moving the clock until `done`.
  void awaitServer(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        die("the peer did not answer");
      }
      if (const auto& client = command().client()) {
        if (client->poll() == 0) {
          std::this_thread::yield();
        }
      }
      runtime_->loop().advance(0);
    }
  }

  void frame() {
    runtime::Loop& loop = runtime_->loop();
    loop.advance(loop.nextFrameAt() - loop.now());
  }
  void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
      frame();
    }
  }
  void composite() { runtime_->compositor().render(runtime_->stage(), target_); }

  void pressSpin() {
    const runtime::Rect b = spin_->bounds();
    const runtime::Point centre{b.x + b.width / 2, b.y + b.height / 2};
    runtime_->stage().pointerDown(centre);
    runtime_->stage().pointerUp(centre);
  }

  // Press, answer, reels, win display, decision: until the spin button is back.
  void spinCycle() {
    MainData& hub = MainData::getInstance();
    const std::shared_ptr<game::SpinResult> before = hub.spinResult();
    pressSpin();
    awaitServer([&] { return hub.spinResult() != before; });
    int guard = 0;
    while (!spin_->enable()) {
      frame();
      if (++guard > 100000) {
        die("the spin did not finish");
      }
    }
  }

  // A spin left unanswered, every symbol rastered on every cell first, then the steady spin.
  void startSteadySpin() {
    pressSpin();
    const int turn = 66;  // over 30 reel steps at 60 frames a second
    for (int id = 0; id < 7; ++id) {
      for (int i = 0; i < turn; ++i) {
        for (int c = 0; c < game::MachineContainer::COLUMNS; ++c) {
          screen_->machineContainer()->column(c).showOnAllCells(id);
        }
        frame();
        composite();
      }
    }
    for (int i = 0; i < turn; ++i) {
      frame();
      composite();
    }
  }

  // Until the spin button is back after a spin answered with a win on two lines.
  void winningSpin() {
    while (turn_ % 3 != 1) {
      spinCycle();
    }
    spinCycle();
  }
  // `count` hidden nodes with a drawing each under one visible group on the screen, half of
  // them hidden themselves and half inside hidden groups of ten: nothing of them may cost a
  // frame.
  void addHiddenNodes(int count) {
    auto group = screen_->addChild(runtime::Node::create("hiddenNodes"));
    runtime::Node::Ptr box;
    for (int i = 0; i < count; ++i) {
      auto node = runtime::Node::create("hidden" + std::to_string(i));
      node->graphics().beginFill(0x336699);
      node->graphics().drawRect(0, 0, 40, 30);
      node->graphics().endFill();
      node->setPosition(i % 20 * 40.0, i / 20 % 20 * 30.0);
      if (i % 2 == 0) {
        node->setVisible(false);
        group->addChild(node);
        continue;
      }
      if (i % 20 == 1) {
        box = group->addChild(runtime::Node::create("hiddenBox"));
        box->setVisible(false);
      }
      box->addChild(node);
    }
  }
  int width() const { return target_.width(); }
  int height() const { return target_.height(); }
  void setDamageTracking(bool on) {
    runtime_->compositor().setDamageTracking(on);
    runtime_->compositor().invalidate();
  }

  double reelSpeed() const { return screen_->machineContainer()->column(0).speed(); }
  const runtime::Compositor::FrameStats& stats() const {
    return runtime_->compositor().lastFrame();
  }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<runtime::Runtime> runtime_;
  test::ScriptedPeer peer_;
  std::atomic<int> turn_{0};
  std::shared_ptr<game::Background> background_;
  std::shared_ptr<game::PlayingScreen> screen_;
  std::shared_ptr<game::MobileButton> spin_;
  runtime::FrameBuffer target_;
};

void BM_SpinCycle(benchmark::State& state) {
  MachineScreen machine(true);
  for (auto _ : state) {
    machine.spinCycle();
  }
}
BENCHMARK(BM_SpinCycle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MachineScreenSpinFrame(benchmark::State& state) {
  MachineScreen machine(false);
  machine.startSteadySpin();
  for (auto _ : state) {
    machine.frame();
    machine.composite();
  }
  state.counters["nodesDrawn"] = static_cast<double>(machine.stats().nodesDrawn);
  state.counters["rasterised"] = static_cast<double>(machine.stats().rasterised);
}
BENCHMARK(BM_MachineScreenSpinFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds for one memcpy of a frame of that size, the best of a few rounds.
double copyMilliseconds(int width, int height) {
  std::vector<std::uint32_t> from(static_cast<std::size_t>(width) * height, 0xFF123456u);
  std::vector<std::uint32_t> to(from.size());
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    constexpr int kCopies = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopies; ++i) {
      std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                      .count() /
                  kCopies);
  }
  return best;
}

// Median milliseconds of a display frame (update and composite) over `frames` frames.
// `damaged`: the mean share of the frame composited.
double frameMedian(MachineScreen& machine, int frames, double* damaged) {
  double pixels = 0;
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    machine.frame();
    machine.composite();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    pixels += static_cast<double>(machine.stats().pixelsDamaged);
  }
  *damaged = pixels / frames / (static_cast<double>(machine.width()) * machine.height());
  return median(std::move(times));
}

// Medians of a frame's update alone and of its composite after it, over `frames` frames, as the
// shell's loop runs them.
std::pair<double, double> updateMedian(MachineScreen& machine, int frames) {
  std::vector<double> updates;
  std::vector<double> composites;
  updates.reserve(static_cast<std::size_t>(frames));
  composites.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    machine.frame();
    const auto updated = std::chrono::steady_clock::now();
    machine.composite();
    const auto composited = std::chrono::steady_clock::now();
    updates.push_back(std::chrono::duration<double, std::milli>(updated - start).count());
    composites.push_back(std::chrono::duration<double, std::milli>(composited - updated).count());
  }
  return {median(std::move(updates)), median(std::move(composites))};
}

// A frame's update at rest and in the win cycle, without and with the hidden nodes, in rounds
// (median of the rounds' medians and their range, beside a memcpy of the frame of each round).
// True when the update at rest is within its budget both ways.
bool reportUpdate(int rounds) {
  struct Figure {
    const char* name;
    bool winCycle;
    bool hidden;
    std::vector<double> medians;
    std::vector<double> composites;
  };
  std::vector<Figure> figures = {{"at rest", false, false, {}, {}},
                                 {"at rest, 10,000 hidden nodes", false, true, {}, {}},
                                 {"win cycle", true, false, {}, {}},
                                 {"win cycle, 10,000 hidden nodes", true, true, {}, {}}};
  std::vector<double> copies;
  for (int round = 0; round < rounds; ++round) {
    copies.push_back(copyMilliseconds(kWidth, kHeight));
    for (Figure& f : figures) {
      MachineScreen machine(f.winCycle);
      if (f.hidden) {
        machine.addHiddenNodes(kHiddenNodes);
      }
      if (f.winCycle) {
        machine.winningSpin();
      }
      machine.runFrames(30);
      machine.composite();
      const auto [update, composite] = updateMedian(machine, 600);
      f.medians.push_back(update);
      f.composites.push_back(composite);
    }
  }
  const auto c = range(copies);
  std::printf(
      "\nA frame's update of the machine screen at %d x %d (the loop's frame work, not the "
      "composite), %d rounds of 600 frames; memcpy of the frame %.3f ms (%.3f to %.3f)\n",
      kWidth, kHeight, rounds, c[0], c[1], c[2]);
  bool within = true;
  for (const Figure& f : figures) {
    const auto m = range(f.medians);
    const auto k = range(f.composites);
    std::string verdict;
    if (!f.winCycle) {
      const bool fast = m[0] <= kUpdateBudgetMs;
      within = within && fast;
      verdict = fast ? " (budget <= 0.06 ms: ok)" : " (budget <= 0.06 ms: OVER)";
    }
    std::printf(
        "  %-32s update median %.4f ms (%.4f to %.4f)%s; its composite %.4f ms (%.4f to "
        "%.4f)\n",
        f.name, m[0], m[1], m[2], verdict.c_str(), k[0], k[1], k[2]);
  }
  return within;
}

// The spin and the win cycle at one screen size, with damage and whole, in rounds: each figure
// is the median of the rounds' medians, with the lowest and highest beside it.
void reportScreen(int width, int height, int rounds) {
  struct Figure {
    const char* name;
    bool winCycle;
    bool damage;
    std::vector<double> medians;
    std::vector<double> ratios;
    double pixels = 0;
  };
  std::vector<Figure> figures = {{"spin, damage", false, true, {}, {}},
                                 {"spin, whole", false, false, {}, {}},
                                 {"win cycle, damage", true, true, {}, {}},
                                 {"win cycle, whole", true, false, {}, {}}};
  std::vector<double> copies;
  for (int round = 0; round < rounds; ++round) {
    const double copy = copyMilliseconds(width, height);
    copies.push_back(copy);
    // One machine screen at a time: they share the game's singletons.
    for (const bool winCycle : {false, true}) {
      MachineScreen machine(winCycle, width, height);
      if (winCycle) {
        machine.winningSpin();
        machine.runFrames(30);
      } else {
        machine.startSteadySpin();
      }
      for (Figure& f : figures) {
        if (f.winCycle != winCycle) {
          continue;
        }
        machine.setDamageTracking(f.damage);
        machine.runFrames(2);
        machine.composite();
        double damaged = 0;
        const double m = frameMedian(machine, 240, &damaged);
        f.medians.push_back(m);
        f.ratios.push_back(m / copy);
        f.pixels += damaged / rounds;
      }
    }
  }
  const auto c = range(copies);
  std::printf(
      "\nMachine screen at %d x %d, %d rounds of 240 frames (update and composite); memcpy of "
      "the frame %.3f ms (%.3f to %.3f)\n",
      width, height, rounds, c[0], c[1], c[2]);
  for (const Figure& f : figures) {
    const auto m = range(f.medians);
    const auto r = range(f.ratios);
    std::printf(
        "  %-18s median %.3f ms (%.3f to %.3f), %.1fx memcpy (%.1f to %.1f), on average "
        "composited %.1f%% of the pixels a frame\n",
        f.name, m[0], m[1], m[2], r[0], r[1], r[2], 100.0 * f.pixels);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --update-only: just the frame-update figures (after any benchmarks the filter picks).
  bool updateOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--update-only") == 0) {
      updateOnly = true;
      std::copy(argv + i + 1, argv + argc, argv + i);
      --argc;
      break;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (updateOnly) {
    return reportUpdate(5) ? 0 : 2;
  }
  bool withinBudget = true;
  {
    MachineScreen machine(true);
    std::vector<double> cycles;
    for (int i = 0; i < 300; ++i) {
      const auto start = std::chrono::steady_clock::now();
      machine.spinCycle();
      cycles.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    const double m = median(cycles);
    const bool fast = m < kCycleBudgetMs;
    withinBudget = withinBudget && fast;
    std::printf(
        "\nSpin cycle in virtual time (press to idle, 4.5 s of game time), 300 cycles: median "
        "%.3f ms of wall time (budget < %.1f ms: %s)\n",
        m, kCycleBudgetMs, fast ? "ok" : "OVER");
  }
  {
    MachineScreen machine(false);
    machine.startSteadySpin();
    constexpr int kFrames = 1200;
    std::vector<double> times;
    times.reserve(kFrames);
    long allocations = 0;
    auto counting = std::make_unique<quintara::test::AllocationCounter>();
    for (int i = 0; i < kFrames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      machine.frame();
      machine.composite();
      times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    allocations = counting->count();
    counting.reset();
    const double perFrame = static_cast<double>(allocations) / kFrames;
    const double m = median(times);
    const bool fast = m < kFrameBudgetMs;
    const bool still = perFrame == 0;
    withinBudget = withinBudget && fast && still && machine.reelSpeed() == 50;
    std::printf(
        "Machine screen during a spin at %d x %d (update and composite), %d frames: median %.3f "
        "ms (budget < %.1f ms: %s), heap allocations per frame %.3f (budget 0: %s), %llu nodes "
        "drawn, reel speed %.0f\n",
        kWidth, kHeight, kFrames, m, kFrameBudgetMs, fast ? "ok" : "OVER", perFrame,
        still ? "ok" : "OVER", static_cast<unsigned long long>(machine.stats().nodesDrawn),
        machine.reelSpeed());
  }
  withinBudget = reportUpdate(5) && withinBudget;
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2560, 1440}}) {
    reportScreen(w, h, 5);
  }
  return withinBudget ? 0 : 2;
}
