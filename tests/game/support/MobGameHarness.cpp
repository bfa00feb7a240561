/*
 * Runs the mob game on a virtual clock at 60 frames a second and lets a test step it by whole
 * frames, tap it and read which sounds it started. The constructor registers behaviours and art on
 * the new runtime's symbols and hands the synthesised sounds to the sound manager, a singleton
 * that is not tied to this runtime. Sounds are read from the runtime's start log: take soundCount
 * before an action and pass it to soundsSince afterwards.
 */
#include "tests/game/support/MobGameHarness.h"

#include <stdlib.h>

#include <stdexcept>

#include "art/ArtLibrary.h"
#include "art/mob/MobSoundArt.h"
#include "game/mini/MiniBehaviours.h"
#include "game/mini/MiniSoundManager.h"
#include "game/view/ViewBehaviours.h"

namespace quintara::game::testing {

namespace {

std::filesystem::path makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quintara-mob-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  return pattern;
}

}  // namespace

MobGameHarness::MobGameHarness(std::string cpuArchitecture) : dataDir_(makeTempDir()) {
  runtime::RuntimeOptions options;
  options.screenWidth = 960;
  options.screenHeight = 640;
  options.frameRate = 60;
  options.virtualTime = true;
  options.dataDir = dataDir_;
  options.seed = 7;
  options.cpuArchitecture = std::move(cpuArchitecture);
  runtime_ = std::make_unique<runtime::Runtime>(options);
  runtime_->debug().setSink({});
  ViewBehaviours::registerAll(runtime_->symbols());
  MiniBehaviours::registerAll(runtime_->symbols());
  art::registerArt(runtime_->symbols());
  for (auto& [asset, pcm] : art::synthesiseMobSounds()) {
    MiniSoundManager::getInstance().addSoundAsset(asset, std::move(pcm));
  }
}

MobGameHarness::~MobGameHarness() {
  runtime_->stage().removeChildren();
  runtime_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void MobGameHarness::frames(int count) {
  // The target is relative to the frames already shown, so calls add up: at frame 100, frames(5)
  // stops once the count reaches 105.
  const std::uint64_t until = loop().frameCount() + static_cast<std::uint64_t>(count);
  // The bound allows a virtual second per frame plus one. At 60 frames a second 30 frames need
  // about half a second and get 31, so running out means that the loop is not producing frames.
  if (!loop().advanceUntil([&] { return loop().frameCount() >= until; },
                           runtime::millis(1000) * (count + 1))) {
    throw std::logic_error("the frames did not come");
  }
}

void MobGameHarness::advanceMs(long long ms) {
  loop().advance(runtime::millis(ms));
}

void MobGameHarness::tapStage(runtime::Point stagePoint) {
  stage().pointerDown(stagePoint);
  stage().pointerUp(stagePoint);
}

void MobGameHarness::tap(const runtime::Node& node, runtime::Point local) {
  tapStage(node.localToGlobal(local));
}

std::vector<std::string> MobGameHarness::soundsSince(std::size_t since) const {
  std::vector<std::string> ids;
  for (const auto& start : runtime_->soundStarts().since(since)) {
    ids.push_back(start.id);
  }
  return ids;
}

std::size_t MobGameHarness::soundCount() const {
  return runtime_->soundStarts().count();
}

}  // namespace quintara::game::testing
