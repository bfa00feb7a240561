// The background track: its asset, its length and format, quieter than every sound of the game,
// the same samples on every call, and a seam without a jump where the loop comes round.
#include "art/sound/MusicArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art/sound/SoundArt.h"

namespace quintara::art {
namespace {

int peakOf(const runtime::PcmBuffer& pcm) {
  int peak = 0;
  for (const std::int16_t s : pcm.samples) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

double rmsOf(const runtime::PcmBuffer& pcm) {
  double sum = 0;
  for (const std::int16_t s : pcm.samples) {
    sum += static_cast<double>(s) * s;
  }
  return std::sqrt(sum / static_cast<double>(pcm.samples.size()));
}

TEST(MusicArtTest, OneQuietLoopOfEightBarsUnderEverySoundOfTheGame) {
  const auto music = synthesiseMusic();
  ASSERT_EQ(music.size(), 1u);
  const auto found = music.find("BackgroundMusic");
  ASSERT_NE(found, music.end());
  const runtime::PcmBuffer& pcm = found->second;
  EXPECT_EQ(pcm.sampleRate, 44100);
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_NEAR(pcm.durationMs(), 19200, 1);
  EXPECT_LE(peakOf(pcm), kMusicPeak * 32767 + 1);
  EXPECT_GT(peakOf(pcm), kMusicPeak * 32767 * 0.9) << "normalised, not near silence";
  EXPECT_GT(rmsOf(pcm), 500) << "it plays throughout";
  for (const auto& [asset, sound] : synthesiseSounds()) {
    EXPECT_LT(peakOf(pcm), peakOf(sound) / 2) << asset;
  }
  EXPECT_EQ(synthesiseMusic().at("BackgroundMusic").samples, pcm.samples);
}

TEST(MusicArtTest, TheLoopComesRoundWithoutAJump) {
  const runtime::PcmBuffer pcm = synthesiseMusic().at("BackgroundMusic");
  const std::size_t n = pcm.samples.size();
  // The last frame and the first frame, per channel, are as close as neighbouring samples are.
  int largestStep = 0;
  for (std::size_t i = 2; i < n; ++i) {
    largestStep = std::max(largestStep, std::abs(pcm.samples[i] - pcm.samples[i - 2]));
  }
  for (std::size_t channel = 0; channel < 2; ++channel) {
    const int seam = std::abs(pcm.samples[channel] - pcm.samples[n - 2 + channel]);
    EXPECT_LE(seam, largestStep) << channel;
    EXPECT_LT(seam, 2000) << channel;
  }
}

}  // namespace
}  // namespace quintara::art
