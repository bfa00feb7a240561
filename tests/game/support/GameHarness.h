#pragma once
// One test's game platform: a runtime on a virtual clock with a fresh data folder and the real
// art registered, the window layer on the stage, and readers of what the player sees in it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Runtime.h"

namespace quintara::game::testing {

class GameHarness {
 public:
  explicit GameHarness(int screenWidth = 1280, int screenHeight = 720);
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  runtime::Runtime& runtime() { return *runtime_; }
  runtime::Stage& stage() { return runtime_->stage(); }
  runtime::Loop& loop() { return runtime_->loop(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  void advanceMs(long long ms);

  // Puts the window layer singleton on the stage (Main does so itself).
  void showWindowLayer();

  // The notices of the alert windows open in the window layer, bottom to top.
  static std::vector<std::string> alerts();
  // How many loading windows are open in the window layer.
  static int loadingWindows();

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<runtime::Runtime> runtime_;
};

}  // namespace quintara::game::testing
