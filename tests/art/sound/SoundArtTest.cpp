#include "art/sound/SoundArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace quintara::art {
namespace {

struct Expected {
  std::string asset;
  double minMs;
  double maxMs;
};

// What each sound must be to do its job: a click short enough for five reels landing 300 ms
// apart, a whoosh that ends before the reels are up to speed, a fanfare that lasts.
const Expected kSounds[] = {
    {"SpinSound", 300, 700},      {"SpinSoundCommoner", 300, 900}, {"SpinSoundNoble", 300, 900},
    {"SpinSoundRoyal", 300, 900}, {"StopLineSound", 30, 150},      {"NormalWinSound", 500, 1500},
    {"BigWinSound", 1500, 3000},  {"GetBonusSound", 700, 2000},    {"ButtonClickSound", 20, 60},
};

int peakOf(const runtime::PcmBuffer& pcm) {
  int peak = 0;
  for (const std::int16_t s : pcm.samples) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

TEST(SoundArtTest, EverySoundOfTheGameIsThereWithItsLengthAndLoudness) {
  const auto sounds = synthesiseSounds();
  EXPECT_EQ(sounds.size(), std::size(kSounds));
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.asset);
    const auto found = sounds.find(e.asset);
    ASSERT_NE(found, sounds.end());
    const runtime::PcmBuffer& pcm = found->second;
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.samples.size() % 2, 0u);
    EXPECT_GE(pcm.durationMs(), e.minMs);
    EXPECT_LE(pcm.durationMs(), e.maxMs);
    // Normalised well into the range, never clipped at full scale.
    EXPECT_GT(peakOf(pcm), 16000);
    EXPECT_LT(peakOf(pcm), 32767);
  }
}

TEST(SoundArtTest, TheSamplesAreTheSameOnEveryCallAndDifferBetweenSounds) {
  const auto first = synthesiseSounds();
  const auto second = synthesiseSounds();
  for (const auto& [name, pcm] : first) {
    EXPECT_EQ(pcm.samples, second.at(name).samples) << name;
  }
  // The tiers' spins are variants, not copies of the plain spin.
  EXPECT_NE(first.at("SpinSoundCommoner").samples, first.at("SpinSoundNoble").samples);
  EXPECT_NE(first.at("SpinSoundNoble").samples, first.at("SpinSoundRoyal").samples);
  EXPECT_NE(first.at("SpinSound").samples, first.at("SpinSoundRoyal").samples);
}

TEST(SoundArtTest, SoundsFadeOutInsteadOfEndingWithAClick) {
  for (const auto& [name, pcm] : synthesiseSounds()) {
    SCOPED_TRACE(name);
    ASSERT_GE(pcm.samples.size(), 64u);
    // The last millisecond is near silence next to the peak.
    const std::size_t tail = 2 * 44;
    int last = 0;
    for (std::size_t i = pcm.samples.size() - tail; i < pcm.samples.size(); ++i) {
      last = std::max(last, std::abs(static_cast<int>(pcm.samples[i])));
    }
    EXPECT_LT(last, peakOf(pcm) / 10);
  }
}

}  // namespace
}  // namespace quintara::art
