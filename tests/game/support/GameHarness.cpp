/*
 * Sets up and tears down the runtime a test plays the game in, and reads open windows back from
 * the window layer. The constructor makes a temporary data folder, starts a runtime on virtual
 * time with a fixed seed, and registers behaviours and art on its symbols; the test then moves the
 * clock with advanceMs. The window layer is a singleton shared by every harness in the process, so
 * the readers need no harness object and the destructor takes it off the stage.
 */
#include "tests/game/support/GameHarness.h"

#include <stdlib.h>

#include <stdexcept>

#include "art/ArtLibrary.h"
#include "game/view/ViewBehaviours.h"
#include "game/view/window/AlertWindow.h"
#include "game/view/window/LoadingWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/TextField.h"

namespace quintara::game::testing {

namespace {

std::filesystem::path makeTempDir() {
  // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string,
  // and afterwards it holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "quintara-game-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  return pattern;
}

}  // namespace

GameHarness::GameHarness(int screenWidth, int screenHeight) : dataDir_(makeTempDir()) {
  runtime::RuntimeOptions options;
  options.screenWidth = screenWidth;
  options.screenHeight = screenHeight;
  options.virtualTime = true;
  options.dataDir = dataDir_;
  options.seed = 1;
  runtime_ = std::make_unique<runtime::Runtime>(options);
  // The scripted peer answers only when a test polls it, between advances: a loop waiting for
  // its answers would only spend its bound on every request.
  runtime_->loop().setNetworkWait(0);
  ViewBehaviours::registerAll(runtime_->symbols());
  art::registerArt(runtime_->symbols());
}

GameHarness::~GameHarness() {
  WindowLayer::getInstance()->removeFromParent();
  runtime_->stage().removeChildren();
  runtime_.reset();
  // The error_code form keeps a failed clean-up from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void GameHarness::advanceMs(long long ms) {
  runtime_->loop().advance(runtime::millis(ms));
}

void GameHarness::showWindowLayer() {
  runtime_->stage().addChild(WindowLayer::getInstance());
}

std::vector<std::string> GameHarness::alerts() {
  std::vector<std::string> notices;
  for (const auto& child : WindowLayer::getInstance()->children()) {
    if (const auto alert = std::dynamic_pointer_cast<AlertWindow>(child)) {
      notices.push_back(alert->notice().text());
    }
  }
  return notices;
}

int GameHarness::loadingWindows() {
  int count = 0;
  for (const auto& child : WindowLayer::getInstance()->children()) {
    count += std::dynamic_pointer_cast<LoadingWindow>(child) ? 1 : 0;
  }
  return count;
}

}  // namespace quintara::game::testing
