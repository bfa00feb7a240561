/*
 * Gives a bonus game test a runtime on virtual time with its own temporary data folder, and turns
 * test steps into clock advances and pointer events. The constructor builds the runtime first,
 * since behaviours and art are registered on its symbols. The destructor goes the other way: nodes
 * leave the stage, then the runtime ends, then the folder is deleted.
 */
#include "tests/game/support/MiniGameHarness.h"

#include <stdlib.h>

#include <stdexcept>

#include "art/gift/GiftArt.h"
#include "game/mini/MiniBehaviours.h"

namespace quintara::game::testing {

namespace {

std::filesystem::path makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quintara-mini-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  return pattern;
}

}  // namespace

MiniGameHarness::MiniGameHarness(const runtime::Runtime::AudioFactory& audio, int screenWidth,
                                 int screenHeight)
    : dataDir_(makeTempDir()) {
  runtime::RuntimeOptions options;
  options.screenWidth = screenWidth;
  options.screenHeight = screenHeight;
  options.virtualTime = true;
  options.dataDir = dataDir_;
  options.seed = 1;
  runtime_ = std::make_unique<runtime::Runtime>(options, audio);
  runtime_->debug().setSink({});
  MiniBehaviours::registerAll(runtime_->symbols());
  art::registerGiftArt(runtime_->symbols());
}

MiniGameHarness::~MiniGameHarness() {
  runtime_->stage().removeChildren();
  runtime_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void MiniGameHarness::advanceMs(long long ms) {
  runtime_->loop().advance(runtime::millis(ms));
}

bool MiniGameHarness::advanceUntil(const std::function<bool()>& done, long long maxMs) {
  return runtime_->loop().advanceUntil(done, runtime::millis(maxMs));
}

void MiniGameHarness::tapStage(runtime::Point stagePoint) {
  // No virtual time passes between press and release, as only the advance methods move the loop.
  stage().pointerDown(stagePoint);
  stage().pointerUp(stagePoint);
}

void MiniGameHarness::tap(const runtime::Node& node, runtime::Point local) {
  // The point is converted at the moment of the tap, so a node that has moved is pressed where it
  // now stands.
  tapStage(node.localToGlobal(local));
}

}  // namespace quintara::game::testing
