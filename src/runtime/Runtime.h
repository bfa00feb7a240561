#pragma once
// The runtime as one object, made by the app from its options: the clock (real, or virtual and
// moved only by the loop's advance), the loop, the stage, tweens, the symbol library, the
// compositor and the frame it draws into, sound, HTTP, local stores, native extensions, the
// debug output and the seeded random source. Game code gets it (or its parts) from the app.
// Event thread only. Members are made in the order declared and outlive everything made after
// them, so the stage's frame work runs before the tweens' and the presenting hook runs last.
//
// Presenting: with a display attached in EveryFrame mode, a frame hook composites the stage
// into the display's frame buffer and presents it whenever the stage changed. In OnDemand mode
// (headless) nothing is drawn per frame; the frame is composited when asked for (screenshot(),
// frame()), so a headless run pays for drawing only when it looks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/AudioDevice.h"
#include "runtime/Clock.h"
#include "runtime/Compositor.h"
#include "runtime/DebugOutput.h"
#include "runtime/DisplaySurface.h"
#include "runtime/FrameBuffer.h"
#include "runtime/HttpClient.h"
#include "runtime/LocalStore.h"
#include "runtime/Loop.h"
#include "runtime/NativeExtension.h"
#include "runtime/RuntimeOptions.h"
#include "runtime/Sound.h"
#include "runtime/SoundStartLog.h"
#include "runtime/Stage.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/Tween.h"

namespace quintara::runtime {

enum class PresentMode { EveryFrame, OnDemand };

class Runtime {
 public:
  // Makes the audio device once the clock exists (a recording device reads it); null or an
  // empty factory: sounds play nowhere but are still logged.
  using AudioFactory = std::function<std::shared_ptr<AudioDevice>(const Clock&)>;

  // The data directory must exist. Adds the presenting frame hook to the loop.
  Runtime(RuntimeOptions options, const AudioFactory& makeAudio = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The one runtime of the process, for the game's singletons; throws std::logic_error when
  // none exists (before the app made it or after it is gone).
  static Runtime& current();

  const RuntimeOptions& options() const { return options_; }
  bool virtualTime() const { return clock_->isVirtual(); }

  DebugOutput& debug() { return debug_; }
  Clock& clock() { return *clock_; }
  Loop& loop() { return loop_; }
  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
  Tweener& tweener() { return tweener_; }
  SymbolLibrary& symbols() { return symbols_; }
  Compositor& compositor() { return compositor_; }
  SoundSystem& sound() { return *sound_; }
  // Every sound start that reached the device, in order.
  const SoundStartLog& soundStarts() const { return *soundLog_; }
  HttpClient& http() { return *http_; }
  LocalStores& stores() { return stores_; }
  ExtensionRegistry& extensions() { return extensions_; }

  // The one random source of the client: every draw (reels, orders, mobs) comes from it, so a
  // seed replays a run.
  std::mt19937& random() { return random_; }
  // The seed in use (--seed, or the one taken from the clock), to replay a run.
  std::uint64_t seed() const { return seed_; }

  // Where frames go: null detaches (frames are then drawn into an offscreen buffer of the
  // stage's size, made on first use). A surface is made the stage's size (landscape). The surface
  // must outlive the runtime or be detached first.
  void attachDisplay(DisplaySurface* surface, PresentMode mode);
  // The frame as of the last change: composites first when the stage changed since.
  const FrameBuffer& frame();
  // Composites and presents now if the stage changed since the last composite.
  void presentIfDirty();
  // Writes the whole screen as a PNG into a new file or over a PNG, never through a link
  // (PngFile); false with the reason in `error`.
  bool screenshot(const std::filesystem::path& path, std::string* error = nullptr);

 private:
  FrameBuffer& target();
  void composite();

  RuntimeOptions options_;
  std::uint64_t seed_;
  DebugOutput debug_;
  std::unique_ptr<Clock> clock_;
  Loop loop_;
  std::shared_ptr<Stage> stage_;
  Tweener tweener_;
  SymbolLibrary symbols_;
  Compositor compositor_;
  std::unique_ptr<FrameBuffer> offscreen_;
  DisplaySurface* display_ = nullptr;
  PresentMode presentMode_ = PresentMode::OnDemand;
  // Whether the frame buffer in use shows the stage as it is (false after any change and after
  // the buffer changed).
  bool composited_ = false;
  // What changed in the frame buffer since the display last showed it (a composite for a
  // screenshot is not shown); the whole frame when there were too many pieces.
  std::vector<PixelBox> unshown_;
  std::shared_ptr<SoundStartLog> soundLog_;
  std::unique_ptr<SoundSystem> sound_;
  std::unique_ptr<HttpClient> http_;
  LocalStores stores_;
  ExtensionRegistry extensions_;
  std::mt19937 random_;
  TaskId presentHook_;
};

}  // namespace quintara::runtime
