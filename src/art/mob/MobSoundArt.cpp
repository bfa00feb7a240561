/*
 * Synthesises the mob game's music and effects and returns them in a map by name. Each sound opens
 * a Synth of a fixed length in seconds, lays voices on it at given start times, and renders the
 * mix with pcm. The theme is built from note tables and rendered once, then doubled; the effects
 * are short layers of a few voices.
 */
#include "art/mob/MobSoundArt.h"

#include <array>

#include "art/sound/Synth.h"

namespace quintara::art {
namespace {

using Voice = Synth::Voice;

// Pitches are in hertz, in equal temperament with A at 220 and 880; one octave doubles the value.
constexpr double C3 = 130.81, F3 = 174.61, G3 = 196.00, A3 = 220.00;
constexpr double C4 = 261.63;
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.25, F5 = 698.46, G5 = 783.99, A5 = 880.00;
constexpr double C6 = 1046.50, E6 = 1318.51, G6 = 1567.98;
// Zero marks a silent step in the melody; theme() tests for it and plays no tone.
constexpr double REST = 0;

constexpr double kBeat = 0.25;  // an eighth note at 120 beats a minute
constexpr int kBarEighths = 8;
// The melody table holds 4 x 8 = 32 entries. One left out would be filled with 0 at the end and
// pass as a rest, while one too many does not compile.
constexpr int kBars = 4;

// Four bars of melody, one entry per eighth; the phrase is played twice.
constexpr std::array<double, kBars * kBarEighths> kMelody{C5, E5, G5, E5, C5, E5, G5, REST,  //
                                                          F5, A5, C6, A5, F5, A5, G5, REST,  //
                                                          E5, G5, C6, G5, A5, G5, E5, D5,    //
                                                          C5, D5, E5, G5, E5, D5, C5, REST};
constexpr std::array<double, kBars> kBass{C3, F3, A3, G3};

runtime::PcmBuffer theme() {
  constexpr double kPhrase = kBars * kBarEighths * kBeat;
  Synth s(kPhrase);
  for (std::size_t i = 0; i < kMelody.size(); ++i) {
    if (kMelody[i] != REST) {
      // Each note sounds for 0.7 of its step, 0.175 of 0.25 seconds, so that neighbouring notes
      // stay apart.
      s.tone(Voice::Square, kBeat * static_cast<double>(i), kBeat * 0.7, kMelody[i], 0.33);
    }
  }
  for (int bar = 0; bar < kBars; ++bar) {
    const double root = kBass[static_cast<std::size_t>(bar)];
    for (int beat = 0; beat < 4; ++beat) {
      // A beat is two eighths long: beat 3 of bar 2, both counted from 0, starts at (16 + 6) x
      // 0.25 = 5.5 seconds.
      const double at = (bar * kBarEighths + beat * 2) * kBeat;
      // Root and fifth in turn on the beats, a kick under each, a tick on the off-beats.
      s.tone(Voice::Sine, at, kBeat * 1.4, beat % 2 == 0 ? root : root * 1.5, 0.45,
             beat % 2 == 0 ? -0.2 : 0.2);
      s.tone(Voice::Thump, at, 0.12, beat % 2 == 0 ? 120 : 95, 0.6);
      s.crack(at + kBeat, 0.12, 0.003);
    }
  }
  runtime::PcmBuffer phrase = s.pcm(0.7);
  // Twice round.
  runtime::PcmBuffer out = phrase;
  // The source is phrase and not out itself, since inserting a vector's own range into it is
  // undefined. Two phrases of 8 seconds make 16.
  out.samples.insert(out.samples.end(), phrase.samples.begin(), phrase.samples.end());
  return out;
}

runtime::PcmBuffer hitMob() {
  Synth s(0.18);
  s.crack(0, 0.9, 0.006);
  s.tone(Voice::Thump, 0, 0.1, 160, 1.0);
  s.whoosh(0, 0.05, 1800, 900, 500, 0.4);
  return s.pcm(0.8);
}

runtime::PcmBuffer mobHitted1() {
  Synth s(0.4);
  // A squeak that falls (the thump's falling pitch, high up) and a little "boing".
  s.tone(Voice::Thump, 0.02, 0.24, 1400, 0.7);
  // The three tones step down, G5, C5, then G3, each starting 0.06 seconds after the one before.
  s.tone(Voice::Square, 0.02, 0.05, G5, 0.25);
  s.tone(Voice::Square, 0.08, 0.06, C5, 0.2);
  s.tone(Voice::Sine, 0.14, 0.1, G3, 0.3);
  return s.pcm(0.8);
}

runtime::PcmBuffer mobHitted2() {
  Synth s(0.8);
  s.tone(Voice::Thump, 0.02, 0.24, 1600, 0.6);
  constexpr std::array<double, 4> coins{C6, E6, G6, E6};
  for (std::size_t i = 0; i < coins.size(); ++i) {
    // The bells start at 0.06, 0.12, 0.18 and 0.24 and last 0.3 each, so they overlap; the last
    // ends at 0.54, inside the 0.8 seconds.
    s.tone(Voice::Bell, 0.06 + 0.06 * static_cast<double>(i), 0.3, coins[i], 0.4,
           i % 2 == 0 ? -0.4 : 0.4);
  }
  s.tone(Voice::Square, 0.06, 0.08, C4 * 2, 0.2);
  return s.pcm(0.85);
}

}  // namespace

// The std::less<> comparator lets a caller look a sound up by string_view or literal without
// building a std::string.
std::map<std::string, runtime::PcmBuffer, std::less<>> synthesiseMobSounds() {
  std::map<std::string, runtime::PcmBuffer, std::less<>> sounds;
  sounds.emplace("MobThemeMusic", theme());
  sounds.emplace("HitMob", hitMob());
  sounds.emplace("MobHitted1", mobHitted1());
  sounds.emplace("MobHitted2", mobHitted2());
  return sounds;
}

}  // namespace quintara::art
