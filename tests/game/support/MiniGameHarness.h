#pragma once
// One bonus game test's platform: a runtime on a virtual clock (960 x 640 screen, so stage
// pixels are design units for a root at the origin) with the gift art and the bonus game
// behaviours registered, and the input and reading helpers the bonus game tests share.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Node.h"
#include "runtime/Runtime.h"

namespace quintara::game::testing {

class MiniGameHarness {
 public:
  // `audio`: the device sounds go to (none: a silent one).
  explicit MiniGameHarness(const runtime::Runtime::AudioFactory& audio = {}, int screenWidth = 960,
                           int screenHeight = 640);
  ~MiniGameHarness();
  MiniGameHarness(const MiniGameHarness&) = delete;
  MiniGameHarness& operator=(const MiniGameHarness&) = delete;

  runtime::Runtime& runtime() { return *runtime_; }
  runtime::Stage& stage() { return runtime_->stage(); }

  void advanceMs(long long ms);
  // Advances frame by frame until `done` holds; false after `maxMs`.
  bool advanceUntil(const std::function<bool()>& done, long long maxMs);

  // A press and a release at a stage point.
  void tapStage(runtime::Point stagePoint);
  // The same at a point of a node's own coordinates (its origin by default).
  void tap(const runtime::Node& node, runtime::Point local = {});

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<runtime::Runtime> runtime_;
};

}  // namespace quintara::game::testing
