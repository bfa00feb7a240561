#pragma once
// One mob game test's platform: a runtime on a virtual clock (a 960 x 640 screen at 60 frames a
// second, so stage pixels are design units for a game root at the origin) with the real art,
// the mob sounds handed to the bonus games' sound player and the bonus game behaviours
// registered; frame stepping, input and the sounds started.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Node.h"
#include "runtime/Runtime.h"

namespace quintara::game::testing {

class MobGameHarness {
 public:
  explicit MobGameHarness(std::string cpuArchitecture = "x86");
  ~MobGameHarness();
  MobGameHarness(const MobGameHarness&) = delete;
  MobGameHarness& operator=(const MobGameHarness&) = delete;

  runtime::Runtime& runtime() { return *runtime_; }
  runtime::Stage& stage() { return runtime_->stage(); }
  runtime::Loop& loop() { return runtime_->loop(); }

  // Runs exactly `count` display frames (and whatever is due on the way).
  void frames(int count);
  void advanceMs(long long ms);
  // A press and a release at a stage point, or at a point of a node's own coordinates.
  void tapStage(runtime::Point stagePoint);
  void tap(const runtime::Node& node, runtime::Point local = {});

  // The ids of the sounds started from `since` (an index into the start log) on.
  std::vector<std::string> soundsSince(std::size_t since) const;
  std::size_t soundCount() const;

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<runtime::Runtime> runtime_;
};

}  // namespace quintara::game::testing
