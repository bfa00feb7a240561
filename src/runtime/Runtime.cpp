/*
 * Builds the parts of the runtime on one clock and loop, and moves the stage's picture to the
 * display. Drawing is lazy: the stage's dirty flag and composited_ decide whether composite()
 * runs, be it from the frame hook, frame() or presentIfDirty(). Each composite adds its damage to
 * unshown_, which is emptied when the boxes are handed to the display. The latest runtime
 * constructed is the one current() returns.
 */
#include "runtime/Runtime.h"

#include <chrono>
#include <stdexcept>

namespace quintara::runtime {

namespace {

Runtime* currentRuntime = nullptr;

// Where sounds go when the app gives no device: every start is taken and ends at once.
class SilentAudioDevice final : public AudioDevice {
 public:
  bool load(const std::string&, const PcmBuffer&) override { return true; }
  // Channel 0 is returned, not none, so SoundStartLog still records the start.
  std::optional<int> play(const std::string&, int, double) override { return 0; }
  void setVolume(int, double) override {}
  void stop(int) override {}
  bool playing(int) const override { return false; }
  int channelCount() const override { return 1; }
};

std::uint64_t seedFrom(const RuntimeOptions& options) {
  if (options.seed) {
    return *options.seed;
  }
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// mt19937 takes 32 bits at a time; both halves of a 64-bit seed count.
std::mt19937 randomFrom(std::uint64_t seed) {
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
  return std::mt19937(sequence);
}

std::unique_ptr<Clock> makeClock(bool virtualTime) {
  if (virtualTime) {
    return std::make_unique<VirtualClock>();
  }
  return std::make_unique<RealClock>();
}

}  // namespace

Runtime::Runtime(RuntimeOptions options, const AudioFactory& makeAudio)
    : options_(std::move(options)),
      seed_(seedFrom(options_)),
      clock_(makeClock(options_.virtualTime)),
      loop_(*clock_, options_.frameRate),
      stage_(std::make_shared<Stage>(loop_, ScreenInfo{options_.screenWidth, options_.screenHeight,
                                                       options_.cpuArchitecture})),
      tweener_(loop_),
      stores_(options_.dataDir, debug_),
      random_(randomFrom(seed_)) {
  currentRuntime = this;
  debug_.setTracesShown(options_.debugTraces);
  std::shared_ptr<AudioDevice> device = makeAudio ? makeAudio(*clock_) : nullptr;
  if (!device) {
    device = std::make_shared<SilentAudioDevice>();
  }
  // The sound system plays through the log, which forwards to the device; that is how each start
  // gets recorded.
  soundLog_ = std::make_shared<SoundStartLog>(std::move(device), *clock_);
  sound_ = std::make_unique<SoundSystem>(soundLog_);
  http_ = std::make_unique<HttpClient>(loop_);
  presentHook_ = loop_.addFrameHook(
      [this](Micros) {
        if (display_ != nullptr && presentMode_ == PresentMode::EveryFrame) {
          presentIfDirty();
        }
      },
      [this] {
        // Matches what the first function would do: true just when it would composite and present.
        return display_ != nullptr && presentMode_ == PresentMode::EveryFrame &&
               (stage_->dirty() || !composited_);
      });
}

Runtime::~Runtime() {
  // If a later runtime has taken the pointer over, it must stay.
  if (currentRuntime == this) {
    currentRuntime = nullptr;
  }
  loop_.removeFrameHook(presentHook_);
  // Sounds stop before their device goes; transfers end before the loop does.
  sound_->stopAll();
  http_.reset();
}

void Runtime::attachDisplay(DisplaySurface* surface, PresentMode mode) {
  display_ = surface;
  presentMode_ = mode;
  // The new buffer holds nothing of the stage yet, so the next composite must happen even on a
  // clean stage. Boxes gathered for the former target mean nothing here.
  composited_ = false;
  compositor_.invalidate();
  unshown_.clear();
}

FrameBuffer& Runtime::target() {
  if (display_ != nullptr) {
    return display_->frameBuffer();
  }
  if (!offscreen_) {
    offscreen_ = std::make_unique<FrameBuffer>(stage_->stageWidth(), stage_->stageHeight());
  }
  return *offscreen_;
}

void Runtime::composite() {
  FrameBuffer& frame = target();
  compositor_.render(*stage_, frame);
  stage_->clearDirty();
  composited_ = true;
  const std::vector<PixelBox>& changed = compositor_.damage();
  // Keeps the list bounded: with 2 * kMaxDamage - 1 boxes waiting and 2 new ones, a single
  // whole-frame box replaces them all. Once that box is there, smaller ones add nothing and are
  // skipped.
  if (unshown_.size() + changed.size() > 2 * Compositor::kMaxDamage) {
    unshown_.assign(1, PixelBox{0, 0, frame.width(), frame.height()});
  } else if (unshown_.size() != 1 || unshown_[0] != PixelBox{0, 0, frame.width(), frame.height()}) {
    unshown_.insert(unshown_.end(), changed.begin(), changed.end());
  }
}

const FrameBuffer& Runtime::frame() {
  if (stage_->dirty() || !composited_) {
    composite();
  }
  return target();
}

void Runtime::presentIfDirty() {
  if (stage_->dirty() || !composited_) {
    composite();
    if (display_ != nullptr) {
      // The list also carries boxes from composites that frame() made since the last present, so
      // the display catches up on those too.
      display_->presentChanged(unshown_);
      unshown_.clear();
    }
  }
}

bool Runtime::screenshot(const std::filesystem::path& path, std::string* error) {
  return frame().writePng(path.string(), error);
}

Runtime& Runtime::current() {
  if (currentRuntime == nullptr) {
    throw std::logic_error("no runtime exists");
  }
  return *currentRuntime;
}

}  // namespace quintara::runtime
