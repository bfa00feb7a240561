/*
 * Synthesises the game's sound effects and returns them keyed by asset name. Each function creates
 * its own Synth with a fixed buffer length, mixes tones, sweeps and cracks into it at given
 * seconds, and renders it with pcm. That last step scales the loudest sample to the given peak, so
 * the amplitudes only balance the parts of one sound against each other, while the peak sets its
 * level against the other sounds.
 */
#include "art/sound/SoundArt.h"

#include <array>

#include "art/sound/Synth.h"

namespace quintara::art {
namespace {

using Voice = Synth::Voice;

// Equal-tempered pitches of the notes the sounds use.
constexpr double C4 = 261.63, E4 = 329.63, G4 = 392.00;
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.25, G5 = 783.99, A5 = 880.00, B5 = 987.77;
constexpr double C6 = 1046.50, E6 = 1318.51, G6 = 1567.98, C7 = 2093.00;

runtime::PcmBuffer spin() {
  Synth s(0.45);
  // The sweep fills the whole buffer: it climbs from 500 to 2600 Hz by 0.225 s and falls to 700 by
  // the end.
  s.whoosh(0, 0.45, 500, 2600, 700, 1.0);
  return s.pcm(0.8);
}

runtime::PcmBuffer spinCommoner() {
  Synth s(0.6);
  s.tone(Voice::Thump, 0, 0.12, 140, 0.9);
  s.whoosh(0.03, 0.5, 350, 1800, 500, 1.0);
  s.tone(Voice::Thump, 0.3, 0.08, 110, 0.5);
  return s.pcm(0.8);
}

runtime::PcmBuffer spinNoble() {
  Synth s(0.7);
  s.whoosh(0, 0.5, 500, 2400, 700, 1.0, -0.6, 0.6);
  s.tone(Voice::Bell, 0.05, 0.35, E5, 0.35, -0.3);
  s.tone(Voice::Bell, 0.2, 0.35, B5, 0.3, 0.3);
  return s.pcm(0.8);
}

runtime::PcmBuffer spinRoyal() {
  Synth s(0.8);
  s.whoosh(0, 0.55, 600, 3200, 900, 1.0, -0.6, 0.6);
  constexpr std::array<double, 4> harp{C5, E5, G5, C6};
  // Plucks start at 0.04, 0.10, 0.16 and 0.22 s, moving from left to right with the sweep, and
  // ring on over one another.
  for (std::size_t i = 0; i < harp.size(); ++i) {
    s.tone(Voice::Pluck, 0.04 + 0.06 * static_cast<double>(i), 0.3, harp[i], 0.3,
           -0.5 + 0.33 * static_cast<double>(i));
  }
  return s.pcm(0.8);
}

runtime::PcmBuffer stopLine() {
  Synth s(0.09);
  s.crack(0, 0.8);
  s.tone(Voice::Thump, 0, 0.03, 180, 0.9);
  // The release of this tick would outlast the 0.09 s buffer; the fade in pcm brings the cut end
  // down to silence.
  s.tone(Voice::Sine, 0.002, 0.008, 2400, 0.25);
  return s.pcm(0.7);
}

runtime::PcmBuffer normalWin() {
  Synth s(1.4);
  constexpr std::array<double, 4> chimes{C6, E6, G6, C7};
  constexpr std::array<double, 4> at{0, 0.09, 0.18, 0.30};
  for (std::size_t i = 0; i < chimes.size(); ++i) {
    s.tone(Voice::Bell, at[i], 0.5, chimes[i], 0.6, i % 2 == 0 ? -0.35 : 0.35);
  }
  return s.pcm(0.85);
}

runtime::PcmBuffer bigWin() {
  Synth s(2.1);
  struct Note {
    double at, length, hz;
  };
  constexpr std::array<Note, 6> melody{{{0.00, 0.13, G4},
                                        {0.15, 0.13, C5},
                                        {0.30, 0.13, E5},
                                        {0.45, 0.33, G5},
                                        {0.82, 0.12, E5},
                                        {0.96, 0.90, G5}}};
  for (const Note& n : melody) {
    s.tone(Voice::Brass, n.at, n.length, n.hz, 0.55);
  }
  // The chord enters with the melody's last note at 0.96 s and is held as long. With the brass
  // release both end at about 2.04 s, inside the 2.1 s buffer.
  constexpr std::array<double, 3> chord{C4, E4, G4};
  for (std::size_t i = 0; i < chord.size(); ++i) {
    s.tone(Voice::Brass, 0.96, 0.9, chord[i], 0.3, -0.4 + 0.4 * static_cast<double>(i));
  }
  constexpr std::array<double, 5> sparkle{C6, E6, G6, E6, C7};
  for (std::size_t i = 0; i < sparkle.size(); ++i) {
    s.tone(Voice::Bell, 1.0 + 0.12 * static_cast<double>(i), 0.4, sparkle[i], 0.25,
           i % 2 == 0 ? -0.5 : 0.5);
  }
  return s.pcm(0.9);
}

runtime::PcmBuffer getBonus() {
  Synth s(1.8);
  constexpr std::array<double, 6> run{C5, D5, E5, G5, A5, C6};
  // Notes start every 0.07 s but last 0.1, so they overlap. The sixth ends at 0.35 + 0.1 = 0.45 s,
  // just as the chord comes in.
  for (std::size_t i = 0; i < run.size(); ++i) {
    s.tone(Voice::Square, 0.07 * static_cast<double>(i), 0.1, run[i], 0.45);
  }
  constexpr std::array<double, 3> chord{C6, E6, G6};
  for (std::size_t i = 0; i < chord.size(); ++i) {
    s.tone(Voice::Bell, 0.45, 0.6, chord[i], 0.45, -0.4 + 0.4 * static_cast<double>(i));
  }
  s.tone(Voice::Square, 0.45, 0.35, C5, 0.3);
  return s.pcm(0.85);
}

// Quiet and over in 40 ms, so that it never masks a spin or a win that a tap starts.
runtime::PcmBuffer buttonClick() {
  Synth s(0.04);
  s.crack(0, 0.8, 0.002);
  s.tone(Voice::Sine, 0, 0.025, 2400, 0.35);
  return s.pcm(0.65);
}

}  // namespace

// The names are the lookup keys. emplace keeps the first entry for a key, so a second sound under
// the same name would be dropped silently.
std::map<std::string, runtime::PcmBuffer, std::less<>> synthesiseSounds() {
  std::map<std::string, runtime::PcmBuffer, std::less<>> sounds;
  sounds.emplace("SpinSound", spin());
  sounds.emplace("SpinSoundCommoner", spinCommoner());
  sounds.emplace("SpinSoundNoble", spinNoble());
  sounds.emplace("SpinSoundRoyal", spinRoyal());
  sounds.emplace("StopLineSound", stopLine());
  sounds.emplace("NormalWinSound", normalWin());
  sounds.emplace("BigWinSound", bigWin());
  sounds.emplace("GetBonusSound", getBonus());
  sounds.emplace("ButtonClickSound", buttonClick());
  return sounds;
}

}  // namespace quintara::art
