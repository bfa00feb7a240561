#include "game/mini/MiniSoundManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/mini/Assets.h"
#include "tests/game/support/MiniGameHarness.h"

namespace quintara::game {
namespace {

// Keeps every load and play; channels never end, so volume changes reach them.
class KeepingDevice final : public runtime::AudioDevice {
 public:
  bool load(const std::string& id, const runtime::PcmBuffer& pcm) override {
    loaded[id] = pcm.samples.size();
    return true;
  }
  std::optional<int> play(const std::string& id, int, double volume) override {
    if (full) {
      return std::nullopt;
    }
    plays.push_back(id);
    volumes.push_back(volume);
    return static_cast<int>(volumes.size()) - 1;
  }
  void setVolume(int channel, double volume) override {
    volumes[static_cast<std::size_t>(channel)] = volume;
  }
  void stop(int) override {}
  bool playing(int) const override { return true; }
  int channelCount() const override { return 64; }

  std::map<std::string, std::size_t> loaded;  // id -> samples
  std::vector<std::string> plays;
  std::vector<double> volumes;  // by channel
  bool full = false;            // no channel free
};

runtime::PcmBuffer samples(std::size_t count) {
  runtime::PcmBuffer pcm;
  pcm.channels = 1;
  pcm.samples.assign(count, 100);
  return pcm;
}

class MiniSoundManagerTest : public ::testing::Test {
 protected:
  MiniSoundManagerTest()
      : device(std::make_shared<KeepingDevice>()),
        harness([this](const runtime::Clock&) { return device; }) {
    sounds.addSoundAsset("HitMob", samples(10));
    sounds.addSoundAsset("MobHitted1", samples(20));
  }

  std::shared_ptr<KeepingDevice> device;
  testing::MiniGameHarness harness;
  MiniSoundManager& sounds = MiniSoundManager::getInstance();
};

TEST_F(MiniSoundManagerTest, TheFirstRegistrationOfAnIdStays) {
  EXPECT_TRUE(sounds.registerSound("hit", "HitMob"));
  EXPECT_FALSE(sounds.registerSound("hit", "MobHitted1"));
  EXPECT_FALSE(sounds.registerSound("other", "NoSuchAsset"));
  EXPECT_FALSE(sounds.hasSound("other"));
  sounds.playSound("hit");
  ASSERT_EQ(device->plays, std::vector<std::string>{"hit"});
  EXPECT_EQ(device->loaded.at("hit"), 10u);  // HitMob's samples, not MobHitted1's
  // The runtime's start log names the id.
  ASSERT_EQ(harness.runtime().soundStarts().starts().size(), 1u);
  EXPECT_EQ(harness.runtime().soundStarts().starts()[0].id, "hit");
}

TEST_F(MiniSoundManagerTest, AnUnregisteredIdPlaysNothingAndSaysSo) {
  sounds.playSound("mobSoundHitCommoner");
  EXPECT_TRUE(device->plays.empty());
  EXPECT_TRUE(harness.runtime().debug().contains("Cannot play sound mobSoundHitCommoner"));
}

TEST_F(MiniSoundManagerTest, VolumeChangesReachTheLatestPlayOfEachSound) {
  sounds.registerSound("hit", "HitMob");
  sounds.registerSound("smash", "MobHitted1");
  sounds.playSound("hit");    // channel 0
  sounds.playSound("hit");    // channel 1, now the latest of HitMob
  sounds.playSound("smash");  // channel 2
  sounds.setVolumeForSound(0.4);
  EXPECT_DOUBLE_EQ(device->volumes[0], 1.0);  // an earlier play keeps its volume
  EXPECT_DOUBLE_EQ(device->volumes[1], 0.4);
  EXPECT_DOUBLE_EQ(device->volumes[2], 0.4);
  sounds.playSound("smash");
  EXPECT_DOUBLE_EQ(device->volumes[3], 0.4);  // new plays start at the sound volume
  // A start that finds no channel leaves its sound without one: the older play is not reached.
  device->full = true;
  sounds.playSound("hit");
  sounds.setVolumeForSound(0.7);
  EXPECT_DOUBLE_EQ(device->volumes[1], 0.4);
  EXPECT_DOUBLE_EQ(device->volumes[3], 0.7);
}

TEST_F(MiniSoundManagerTest, SwitchingOffAndOnRestoresTheLastVolumeOtherThanZero) {
  sounds.registerSound("hit", "HitMob");
  sounds.playSound("hit");
  sounds.toogleSound(false);
  EXPECT_DOUBLE_EQ(sounds.soundVolume(), 0);
  EXPECT_DOUBLE_EQ(device->volumes[0], 0);
  sounds.toogleSound(true);
  EXPECT_DOUBLE_EQ(sounds.soundVolume(), 1);  // nothing else was set: back to 1
  sounds.setVolumeForSound(0.6);
  sounds.setVolumeForSound(0);
  sounds.toogleSound(true);
  EXPECT_DOUBLE_EQ(sounds.soundVolume(), 0.6);
  EXPECT_DOUBLE_EQ(device->volumes[0], 0.6);
}

TEST_F(MiniSoundManagerTest, AssetsRegistersTheMobSoundsOnceWhateverTheCalls) {
  ASSERT_FALSE(Assets::initialized());
  sounds.addSoundAsset("MobThemeMusic", samples(30));
  sounds.addSoundAsset("MobHitted2", samples(40));
  Assets::init();
  for (const Assets::SoundEntry& entry : Assets::sounds()) {
    EXPECT_TRUE(sounds.hasSound(entry.id)) << entry.id;
  }
  EXPECT_EQ(device->loaded.at("mobSoundHitSpecialMobCommoner"), 40u);
  const std::size_t loads = device->loaded.size();
  // New samples for an asset do not make a second root register again.
  sounds.addSoundAsset("HitMob", samples(99));
  Assets::init();
  EXPECT_EQ(device->loaded.size(), loads);
  EXPECT_EQ(device->loaded.at("mobSoundHitCommoner"), 10u);
  sounds.playSound(MiniSoundManager::MOB_MUSIC_COMMONER, 0);
  EXPECT_EQ(device->plays, std::vector<std::string>{"mobMusicCommoner"});
}

}  // namespace
}  // namespace quintara::game
