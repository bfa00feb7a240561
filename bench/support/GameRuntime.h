#pragma once
// What the benchmarks of game screens share: a headless runtime on the virtual clock with the
// game's behaviours and art, on a temporary data folder of its own that goes with it, and the
// hub measured for the screen as the shell measures it. Header only: each benchmark is one
// executable.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "art/ArtLibrary.h"
#include "game/ScreenGeometry.h"
#include "game/mini/MiniBehaviours.h"
#include "game/model/MainData.h"
#include "game/view/ViewBehaviours.h"
#include "runtime/Runtime.h"

namespace quintara::bench {

class GameRuntime {
 public:
  GameRuntime(int width, int height) : dataDir_(makeTempDir()) {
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
    game::MainData& hub = game::MainData::getInstance();
    const game::ScreenGeometry geometry = game::ScreenGeometry::fromScreen(width, height);
    hub.realStageWidth = geometry.realStageWidth;
    hub.realStageHeight = geometry.realStageHeight;
    hub.stageRatio = geometry.stageRatio;
    hub.deltaWidth = geometry.deltaWidth;
  }
  ~GameRuntime() {
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  runtime::Runtime& runtime() { return *runtime_; }

 private:
  static std::filesystem::path makeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quintara-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "benchmark: cannot make a temporary folder\n");
      std::exit(1);
    }
    return pattern;
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<runtime::Runtime> runtime_;
};

}  // namespace quintara::bench
