#pragma once
// A tiny stereo synthesiser for the game's sounds: tones of a few voices and band-passed noise
// sweeps mixed into float channels, then normalised into 16-bit PCM. Everything is computed
// from fixed tables and a fixed noise seed, so the same calls give the same samples.

#include <vector>

#include "runtime/AudioDevice.h"

namespace quintara::art {

class Synth {
 public:
  static constexpr int RATE = 44100;

  enum class Voice {
    Sine,    // a plain tone with a soft attack
    Bell,    // inharmonic partials, each dying away on its own
    Brass,   // bright harmonics that bloom at the start
    Square,  // odd harmonics, a chiptune lead
    Pluck,   // harmonics that darken as the note dies
    Thump,   // a low sine that falls in pitch
  };

  explicit Synth(double seconds);

  // A note starting `at` seconds in, lasting `length` seconds (its tail may ring on up to the
  // end of the buffer for bells and plucks). Pan -1 (left) to 1 (right).
  void tone(Voice voice, double at, double length, double hz, double amplitude, double pan = 0);
  // Noise through a band-pass whose centre slides from `fromHz` up to `peakHz` (at the middle)
  // and down to `toHz`, swelling in and out, panning from `panFrom` to `panTo`.
  void whoosh(double at, double length, double fromHz, double peakHz, double toHz, double amplitude,
              double panFrom = -0.4, double panTo = 0.4);
  // A short noise crack at `at`, dying within a few milliseconds.
  void crack(double at, double amplitude, double decaySeconds = 0.004);

  // The mix scaled so that its loudest sample reaches `peak` (0..1) of full scale.
  runtime::PcmBuffer pcm(double peak) const;
  double seconds() const { return static_cast<double>(left_.size()) / RATE; }

 private:
  static double sine(double phase);  // phase in turns, 0 <= phase < 1
  double noise();
  void add(std::size_t frame, double value, double pan);

  std::vector<float> left_;
  std::vector<float> right_;
  unsigned noiseState_ = 0x9E3779B9u;
};

}  // namespace quintara::art
