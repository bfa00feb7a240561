// The sound manager over a recording audio device on a virtual clock: plays by identifier at the
// sound volume, the switch muting and restoring what still plays, starts that find no channel,
// the music switch, the background track on its own channel, and registration of the art's eight
// sounds and of its track.
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/sound/MusicArt.h"
#include "art/sound/SoundArt.h"
#include "backend/headless/RecordingAudioDevice.h"
#include "game/mini/MiniSoundManager.h"
#include "game/sound/SoundLib.h"
#include "runtime/Runtime.h"

namespace quintara::game {
namespace {

// Makes a buffer that plays for `ms` milliseconds at 44100 frames a second with two samples a
// frame: 100 ms gives 4410 frames, so 8820 samples. The product is worked out in int before the
// cast, which holds up to 48695 ms.
runtime::PcmBuffer lasting(int ms) {
  runtime::PcmBuffer pcm;
  pcm.samples.assign(static_cast<std::size_t>(44100 * ms / 1000) * 2, 100);
  return pcm;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  // Builds a runtime in a temporary folder and then registers three sounds whose lengths the tests
  // count on: 2000, 100 and 1000 ms. The runtime comes first because registered sounds end up in
  // its sound output.
  SoundManagerTest() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quintara-sound-XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X's in place, so it needs a writable
    // buffer, and the path is copied to dataDir only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder");
    }
    dataDir = pattern;
    runtime::RuntimeOptions options;
    // Time moves only through advanceMs(), so a sound ends at an exact point and the tests never
    // wait.
    options.virtualTime = true;
    options.dataDir = dataDir;
    options.seed = 1;
    // The runtime asks for its audio device through this factory. The fixture keeps a shared
    // pointer to the same device, so the tests can read what was started. It has 8 channels.
    runtime = std::make_unique<runtime::Runtime>(options, [this](const runtime::Clock& clock) {
      device = std::make_shared<backend::RecordingAudioDevice>(clock, 8);
      return device;
    });
    manager.registerSound(std::string(SoundLib::SPIN_SOUND), {"SpinSound", lasting(2000)});
    manager.registerSound(std::string(SoundLib::STOP_LINE_SOUND), {"StopLineSound", lasting(100)});
    manager.registerSound(std::string(SoundLib::NORMAL_WIN_SOUND),
                          {"NormalWinSound", lasting(1000)});
  }
  ~SoundManagerTest() override {
    // The runtime goes before its data folder is removed. The error code overload keeps a failed
    // removal from throwing out of the destructor.
    runtime.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  void advanceMs(int ms) { runtime->loop().advance(runtime::millis(ms)); }
  std::filesystem::path dataDir;
  std::shared_ptr<backend::RecordingAudioDevice> device;
  // The member shares its name with the namespace. runtime:: still finds the namespace, because a
  // name before :: is looked up among namespaces and types only.
  std::unique_ptr<runtime::Runtime> runtime;
  SoundManager& manager = SoundManager::getInstance();
};

TEST_F(SoundManagerTest, PlaysTheIdentifiersAssetWithThePlayCountAtTheSoundVolume) {
  manager.playSound(SoundLib::SPIN_SOUND);
  manager.playSound(SoundLib::NORMAL_WIN_SOUND, 3);
  // An unknown identifier is ignored without an error, which is why only two starts are expected.
  manager.playSound("neverRegistered");

  ASSERT_EQ(device->starts().size(), 2u);
  EXPECT_EQ(device->starts()[0].id, "spinSound");
  EXPECT_EQ(device->starts()[0].loops, 1);
  EXPECT_EQ(device->starts()[0].volume, 1.0);
  EXPECT_EQ(device->starts()[1].id, "normalWinSound");
  EXPECT_EQ(device->starts()[1].loops, 3);
  // The runtime's start log (the automation port's "sounds") names identifiers too.
  ASSERT_EQ(runtime->soundStarts().starts().size(), 2u);
  EXPECT_EQ(runtime->soundStarts().starts()[0].id, "spinSound");
  // lastChannel() goes by the asset's name, SpinSound, while playSound() and the device's log go
  // by the identifier, spinSound.
  ASSERT_TRUE(manager.lastChannel("SpinSound").has_value());
  EXPECT_TRUE(manager.lastChannel("SpinSound")->playing());
  EXPECT_FALSE(manager.lastChannel("neverRegistered").has_value());
}

// Switching off sets the volume of running channels to 0 and does not stop them, so switching on
// can bring them back where they have got to.
TEST_F(SoundManagerTest, SoundOffMutesRunningChannelsAndOnMakesThemAudibleAgain) {
  manager.playSound(SoundLib::SPIN_SOUND);
  manager.playSound(SoundLib::NORMAL_WIN_SOUND);
  const int spin = device->starts()[0].channel;
  const int win = device->starts()[1].channel;

  manager.setIsSoundOn(false);
  EXPECT_FALSE(manager.isSoundOn());
  EXPECT_EQ(device->channelVolume(spin), 0.0);
  EXPECT_EQ(device->channelVolume(win), 0.0);
  // Sounds started while the switch is off start silent.
  manager.playSound(SoundLib::STOP_LINE_SOUND);
  EXPECT_EQ(device->starts().back().volume, 0.0);
  const int stop = device->starts().back().channel;

  // Half of the 100 ms stop sound, the shortest of the three, so all of them are still playing
  // when the switch goes back on.
  advanceMs(50);
  manager.setIsSoundOn(true);
  EXPECT_EQ(device->channelVolume(spin), 1.0);
  EXPECT_EQ(device->channelVolume(win), 1.0);
  EXPECT_EQ(device->channelVolume(stop), 1.0);
}

// The manager remembers one channel for each asset. A second play replaces the first there, and
// the older one runs on at its old volume.
TEST_F(SoundManagerTest, OnlyTheNewestPlayOfASoundFollowsTheSwitch) {
  manager.playSound(SoundLib::SPIN_SOUND);
  manager.playSound(SoundLib::SPIN_SOUND);
  const int older = device->starts()[0].channel;
  const int newer = device->starts()[1].channel;
  ASSERT_NE(older, newer);

  manager.setIsSoundOn(false);
  EXPECT_EQ(device->channelVolume(newer), 0.0);
  EXPECT_EQ(device->channelVolume(older), 1.0);
}

// Off makes the volume 0 but keeps the 0.4 aside, and on restores that value and not full volume.
TEST_F(SoundManagerTest, TheSwitchReturnsToTheLastNonZeroVolume) {
  manager.setSoundVolume(0.4);
  manager.setIsSoundOn(false);
  EXPECT_EQ(manager.soundVolume(), 0.0);
  manager.setIsSoundOn(true);
  EXPECT_DOUBLE_EQ(manager.soundVolume(), 0.4);
  manager.playSound(SoundLib::SPIN_SOUND);
  EXPECT_DOUBLE_EQ(device->starts().back().volume, 0.4);

  manager.setSoundVolume(1.0);
  manager.setIsSoundOn(false);
  manager.setIsSoundOn(true);
  EXPECT_EQ(manager.soundVolume(), 1.0);
  // The spin sound started at 0.4 is still playing and has followed the volume up to 1.
  EXPECT_EQ(device->channelVolume(device->starts().back().channel), 1.0);
}

// A failed start must clear the remembered channel. Otherwise the asset would keep pointing at the
// channel of its ended play, which here now belongs to the spin sound.
TEST_F(SoundManagerTest, AStartThatGetsNoChannelLeavesTheAssetWithoutOne) {
  device->setChannelCount(1);
  manager.playSound(SoundLib::STOP_LINE_SOUND);
  ASSERT_TRUE(manager.lastChannel("StopLineSound").has_value());
  advanceMs(150);  // the click has ended; its channel is free again

  manager.playSound(SoundLib::SPIN_SOUND);
  manager.playSound(SoundLib::STOP_LINE_SOUND);  // no channel free
  EXPECT_FALSE(manager.lastChannel("StopLineSound").has_value());
  ASSERT_TRUE(manager.lastChannel("SpinSound").has_value());
  // The refused start is not logged: the two are the first click and the spin.
  EXPECT_EQ(device->starts().size(), 2u);

  manager.setIsSoundOn(false);
  EXPECT_EQ(device->channelVolume(device->starts().back().channel), 0.0);
}

TEST_F(SoundManagerTest, TheMusicSwitchLeavesEverySoundAsItIs) {
  manager.playSound(SoundLib::SPIN_SOUND);
  const int spin = device->starts()[0].channel;
  manager.setIsMusicOn(false);
  EXPECT_FALSE(manager.isMusicOn());
  EXPECT_EQ(manager.musicVolume(), 0.0);
  EXPECT_TRUE(manager.isSoundOn());
  EXPECT_EQ(manager.soundVolume(), 1.0);
  EXPECT_EQ(device->channelVolume(spin), 1.0);
  manager.setIsMusicOn(true);
  EXPECT_EQ(manager.musicVolume(), 1.0);
}

// Music is switched on while the sound is off, and the bonus player must stay at 0. Only the sound
// switch gives it back its own 0.6.
TEST_F(SoundManagerTest, TheBonusGamesPlayerFollowsTheSoundSwitchButNotTheMusicSwitch) {
  MiniSoundManager& bonus = MiniSoundManager::getInstance();
  bonus.setVolumeForSound(0.6);
  manager.setIsSoundOn(false);
  EXPECT_EQ(bonus.soundVolume(), 0.0);
  manager.setIsMusicOn(true);
  EXPECT_EQ(bonus.soundVolume(), 0.0);
  manager.setIsSoundOn(true);
  EXPECT_DOUBLE_EQ(bonus.soundVolume(), 0.6);
  manager.setIsMusicOn(false);
  EXPECT_DOUBLE_EQ(bonus.soundVolume(), 0.6);
}

// An empty buffer is refused and registerSound() returns false, yet the manager keeps the
// identifier. hasSound() therefore does not promise that a sound can be played.
TEST_F(SoundManagerTest, AnAssetTheDeviceRefusesPlaysNothing) {
  EXPECT_FALSE(
      manager.registerSound(std::string(SoundLib::GET_BONUS_SOUND), {"GetBonusSound", {}}));
  EXPECT_TRUE(manager.hasSound(SoundLib::GET_BONUS_SOUND));
  manager.playSound(SoundLib::GET_BONUS_SOUND);
  EXPECT_TRUE(device->starts().empty());
  EXPECT_FALSE(manager.lastChannel("GetBonusSound").has_value());
}

TEST_F(SoundManagerTest, SoundLibRegistersTheArtsEightSoundsUnderTheirIdentifiers) {
  SoundLib::registerAll(manager, art::synthesiseSounds());
  for (const SoundLib::Entry& entry : SoundLib::ENTRIES) {
    SCOPED_TRACE(std::string(entry.identifier));
    EXPECT_TRUE(manager.hasSound(entry.identifier));
    EXPECT_TRUE(runtime->sound().hasSound(entry.identifier));
    // Each play must add exactly one start. No time passes between the plays, so all eight sound
    // at once and fill the device's 8 channels.
    const std::size_t before = device->starts().size();
    manager.playSound(entry.identifier);
    ASSERT_EQ(device->starts().size(), before + 1);
    EXPECT_EQ(device->starts().back().id, entry.identifier);
    EXPECT_TRUE(manager.lastChannel(entry.asset).has_value());
  }
  // The buttons' click beside them, started only while the sound is on (once the eight have
  // ended and given their channels back).
  advanceMs(5000);
  EXPECT_TRUE(runtime->sound().hasSound(SoundLib::BUTTON_CLICK.identifier));
  manager.setIsSoundOn(false);
  // With the sound off a click is not started at all, unlike playSound(), which starts a sound at
  // volume 0.
  manager.playClick();
  EXPECT_NE(device->starts().back().id, SoundLib::BUTTON_CLICK.identifier);
  manager.setIsSoundOn(true);
  manager.playClick();
  EXPECT_EQ(device->starts().back().id, SoundLib::BUTTON_CLICK.identifier);
}

// The art is checked in full before anything is registered. The last check uses the bonus sound
// because the fixture has not registered that one itself.
TEST_F(SoundManagerTest, SoundLibRefusesArtThatLacksASoundAndRegistersNothing) {
  auto sounds = art::synthesiseSounds();
  sounds.erase("BigWinSound");
  EXPECT_THROW(SoundLib::registerAll(manager, sounds), std::logic_error);
  EXPECT_FALSE(manager.hasSound(SoundLib::GET_BONUS_SOUND));
}

// ----- the background track

class MusicTest : public SoundManagerTest {
 protected:
  // The track is registered as a function that makes its samples. `made` counts the calls, which
  // shows when the samples are made and that they are kept.
  MusicTest() {
    manager.registerMusic("backgroundMusic", [this] {
      ++made;
      return lasting(3000);
    });
  }
  // Picks the track's starts out of the device's log, so sounds played in between do not disturb
  // the counts.
  std::vector<backend::SoundStart> musicStarts() const {
    std::vector<backend::SoundStart> found;
    for (const backend::SoundStart& start : device->starts()) {
      if (start.id == "backgroundMusic") {
        found.push_back(start);
      }
    }
    return found;
  }
  int made = 0;
};

// playMusic() states a wish: while the track is running a further call changes nothing.
// stopMusic() drops the wish and the channel, and the next call starts the track again from the
// samples already made.
TEST_F(MusicTest, LoopsOnceWantedAtTheMusicVolumeAndStartsOnlyOnce) {
  EXPECT_TRUE(device->starts().empty()) << "registering plays nothing";
  EXPECT_EQ(made, 0) << "nor makes the samples";
  manager.playMusic();
  EXPECT_EQ(made, 1);
  manager.playMusic();
  ASSERT_EQ(musicStarts().size(), 1u);
  EXPECT_EQ(musicStarts()[0].loops, runtime::kLoopForever);
  EXPECT_EQ(musicStarts()[0].volume, 1.0);
  // It goes on past its length, holding its channel.
  advanceMs(10000);
  ASSERT_TRUE(manager.musicChannel().has_value());
  EXPECT_TRUE(manager.musicChannel()->playing());
  manager.playMusic();
  EXPECT_EQ(musicStarts().size(), 1u);

  manager.stopMusic();
  EXPECT_FALSE(manager.musicChannel().has_value());
  EXPECT_FALSE(device->playing(musicStarts()[0].channel));
  EXPECT_FALSE(manager.musicWanted());
  manager.playMusic();
  EXPECT_EQ(musicStarts().size(), 2u);
  EXPECT_EQ(made, 1) << "made once, at the first start";
}

// The wish and the switch are kept apart, and the track runs only when both are on. The switch
// going off frees the channel but leaves the wish, so switching on starts the track again.
TEST_F(MusicTest, TheMusicSwitchStopsItAndStartsItAgainOnlyWhileItIsWanted) {
  manager.setIsMusicOn(false);
  manager.playMusic();
  EXPECT_TRUE(musicStarts().empty()) << "wanted, but the music is off";
  manager.setIsMusicOn(true);
  ASSERT_EQ(musicStarts().size(), 1u);
  manager.setIsMusicOn(false);
  EXPECT_FALSE(device->playing(musicStarts()[0].channel));
  EXPECT_FALSE(manager.musicChannel().has_value());
  manager.setIsMusicOn(true);
  ASSERT_EQ(musicStarts().size(), 2u) << "from its beginning again";

  manager.stopMusic();
  manager.setIsMusicOn(false);
  manager.setIsMusicOn(true);
  EXPECT_EQ(musicStarts().size(), 2u) << "not wanted: the switch alone starts nothing";
}

TEST_F(MusicTest, TheSoundSwitchLeavesTheTrackAndTheTrackLeavesTheSounds) {
  manager.playMusic();
  const int music = musicStarts()[0].channel;
  manager.playSound(SoundLib::SPIN_SOUND);
  EXPECT_NE(device->starts().back().channel, music) << "the sounds never take its channel";
  manager.setIsSoundOn(false);
  EXPECT_EQ(device->channelVolume(music), 1.0);
  manager.playSound(SoundLib::STOP_LINE_SOUND);
  EXPECT_EQ(device->starts().back().volume, 0.0);
  manager.setIsSoundOn(true);

  manager.setMusicVolume(0.4);
  EXPECT_DOUBLE_EQ(device->channelVolume(music), 0.4);
  // Start 0 is the track and start 1 the spin sound, which the music volume must not touch.
  EXPECT_EQ(device->channelVolume(device->starts()[1].channel), 1.0);
  manager.playSound(SoundLib::NORMAL_WIN_SOUND);
  EXPECT_EQ(device->starts().back().volume, 1.0);
  // Off and on returns to the last volume set.
  manager.setIsMusicOn(false);
  manager.setIsMusicOn(true);
  EXPECT_DOUBLE_EQ(musicStarts().back().volume, 0.4);
}

// A start that finds no channel leaves no music channel behind, and a later playMusic() can still
// succeed. After 2100 ms the 2 s spin sound has ended and freed the only channel.
TEST_F(MusicTest, WithoutATrackOrAChannelNothingPlaysAndTheNextWishTriesAgain) {
  device->setChannelCount(1);
  manager.playSound(SoundLib::SPIN_SOUND);  // 2 s on the only channel
  manager.playMusic();
  EXPECT_TRUE(musicStarts().empty());
  EXPECT_FALSE(manager.musicChannel().has_value());
  advanceMs(2100);
  manager.playMusic();
  EXPECT_EQ(musicStarts().size(), 1u);

  // Registering another track stops the one that is running. The empty buffer is refused, so the
  // log stays at two starts: the spin and the first track.
  manager.registerMusic("otherMusic", [] { return runtime::PcmBuffer{}; });
  EXPECT_FALSE(device->playing(musicStarts()[0].channel)) << "the old track went";
  EXPECT_EQ(device->starts().size(), 2u) << "a track the device refused plays nothing";
  manager.stopMusic();
  manager.playMusic();
  EXPECT_EQ(device->starts().size(), 2u);
  // An empty function counts as no track, and playMusic() then starts nothing.
  manager.registerMusic("noMusic", {});
  manager.playMusic();
  EXPECT_EQ(device->starts().size(), 2u);
}

// The track is kept apart from the sounds, so hasSound() on the manager does not know it. The
// runtime's sound output does, once it has been played.
TEST_F(SoundManagerTest, TheArtsTrackPlaysUnderItsOwnIdentifierApartFromTheEightSounds) {
  SoundLib::registerAll(manager, art::synthesiseSounds());
  manager.registerMusic(std::string(SoundLib::BACKGROUND_MUSIC.identifier), [] {
    return art::synthesiseMusic().at(std::string(SoundLib::BACKGROUND_MUSIC.asset));
  });
  EXPECT_FALSE(manager.hasSound(SoundLib::BACKGROUND_MUSIC.identifier));
  manager.playMusic();
  ASSERT_EQ(device->starts().size(), 1u);
  EXPECT_EQ(device->starts()[0].id, "backgroundMusic");
  EXPECT_TRUE(runtime->sound().hasSound("backgroundMusic"));
}

}  // namespace
}  // namespace quintara::game
