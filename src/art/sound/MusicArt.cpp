#include "art/sound/MusicArt.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "art/sound/Synth.h"

namespace quintara::art {
namespace {

using Voice = Synth::Voice;

constexpr double kBeat = 0.6;  // 100 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 8;
constexpr double kLoop = kBeat * kBeatsPerBar * kBars;
// Room for the last notes to die away before they are folded onto the start.
constexpr double kTail = 2.4;

struct Chord {
  double bass;
  std::array<double, 4> notes;  // the stab's voicing, low to high
};

// Cmaj7, Am7, Dm7, G7, twice round.
constexpr std::array<Chord, 4> kChords{{
    {65.41, {261.63, 329.63, 392.00, 493.88}},
    {55.00, {220.00, 261.63, 329.63, 392.00}},
    {73.42, {293.66, 349.23, 440.00, 523.25}},
    {49.00, {196.00, 246.94, 293.66, 349.23}},
}};

// Which chord note the bell plays on each eighth of a bar (-1: rest), an octave up.
constexpr std::array<int, 8> kBellLine{2, -1, 3, 1, -1, 2, 0, -1};

void bar(Synth& s, const Chord& chord, double at, bool answer) {
  // Bass: root on 1, the octave on 3, a fifth leading on into the next bar.
  s.tone(Voice::Sine, at, kBeat * 1.6, chord.bass * 2, 0.55);
  s.tone(Voice::Sine, at + 2 * kBeat, kBeat * 1.2, chord.bass * 2, 0.45);
  s.tone(Voice::Sine, at + 3.5 * kBeat, kBeat * 0.4, chord.bass * 3, 0.3);
  // Soft kicks on 1 and 3, ticks on the off-beats.
  for (int beat = 0; beat < kBeatsPerBar; ++beat) {
    if (beat % 2 == 0) {
      s.tone(Voice::Thump, at + beat * kBeat, 0.1, 90, 0.35);
    }
    s.crack(at + (beat + 0.5) * kBeat, 0.05, 0.002);
  }
  // Chord stabs on 1 and on the "and" of 2.
  for (std::size_t i = 0; i < chord.notes.size(); ++i) {
    const double pan = -0.3 + 0.2 * static_cast<double>(i);
    s.tone(Voice::Sine, at, kBeat * 1.2, chord.notes[i], 0.16, pan);
    s.tone(Voice::Sine, at + 1.5 * kBeat, kBeat * 0.5, chord.notes[i], 0.11, pan);
  }
  // The bell line, answered the second time round an octave higher on its last note.
  for (std::size_t e = 0; e < kBellLine.size(); ++e) {
    if (kBellLine[e] < 0) {
      continue;
    }
    double hz = chord.notes[static_cast<std::size_t>(kBellLine[e])] * 2;
    if (answer && e + 2 == kBellLine.size()) {
      hz *= 2;
    }
    s.tone(Voice::Bell, at + static_cast<double>(e) * kBeat / 2, 0.3, hz, 0.16,
           e % 2 == 0 ? -0.35 : 0.35);
  }
}

}  // namespace

std::map<std::string, runtime::PcmBuffer, std::less<>> synthesiseMusic() {
  Synth s(kLoop + kTail);
  for (int i = 0; i < kBars; ++i) {
    bar(s, kChords[static_cast<std::size_t>(i) % kChords.size()], i * kBeatsPerBar * kBeat,
        i >= kBars / 2);
  }
  runtime::PcmBuffer pcm = s.pcm(kMusicPeak);
  // What rings past the loop's end sounds over its start, as it does when the loop comes round.
  const std::size_t loopSamples =
      static_cast<std::size_t>(kLoop * Synth::RATE) * static_cast<std::size_t>(pcm.channels);
  for (std::size_t i = loopSamples; i < pcm.samples.size(); ++i) {
    const int mixed = pcm.samples[i - loopSamples] + pcm.samples[i];
    pcm.samples[i - loopSamples] = static_cast<std::int16_t>(std::clamp(mixed, -32767, 32767));
  }
  pcm.samples.resize(loopSamples);
  // The folded start may stand a little louder than the rest: back under the peak.
  int loudest = 1;
  for (const std::int16_t v : pcm.samples) {
    loudest = std::max(loudest, v < 0 ? -static_cast<int>(v) : static_cast<int>(v));
  }
  const double limit = kMusicPeak * 32767;
  if (loudest > limit) {
    const double scale = limit / loudest;
    for (std::int16_t& v : pcm.samples) {
      v = static_cast<std::int16_t>(v * scale);
    }
  }
  std::map<std::string, runtime::PcmBuffer, std::less<>> music;
  music.emplace("BackgroundMusic", std::move(pcm));
  return music;
}

}  // namespace quintara::art
