#include "art/sound/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace quintara::art {
namespace {

constexpr std::size_t kTableSize = 4096;
constexpr double kNyquist = Synth::RATE / 2.0;
// The last stretch of every sound fades to silence, so a tail cut by the buffer's end never clicks.
constexpr double kEndFadeSeconds = 0.025;
// Slowly changing parameters (filter centre, pan) are recomputed every this many samples.
constexpr std::size_t kControlBlock = 16;

const std::array<float, kTableSize + 1>& sineTable() {
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (std::size_t i = 0; i <= kTableSize; ++i) {
      t[i] =
          static_cast<float>(std::sin(2 * std::numbers::pi * static_cast<double>(i) / kTableSize));
    }
    return t;
  }();
  return table;
}

std::size_t frameOf(double seconds) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * Synth::RATE));
}

// The per-sample factor of an exponential decay with that time constant (0: none).
double decayFactor(double seconds) {
  return seconds > 0 ? std::exp(-1.0 / (seconds * Synth::RATE)) : 1.0;
}

struct Partial {
  double ratio;
  double weight;
  double decaySeconds;  // 0: held for the note's length
};

// Rounded to the nearest step; the mix is scaled to the range first, so it never overflows.
std::int16_t toSample(double v) {
  return static_cast<std::int16_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

struct Pan {
  double left;
  double right;
};

Pan panOf(double pan) {
  // Equal-power pan.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
  return {std::cos(angle), std::sin(angle)};
}

}  // namespace

Synth::Synth(double seconds) : left_(frameOf(seconds), 0.0f), right_(frameOf(seconds), 0.0f) {}

// `phase` in turns, 0 <= phase < 1.
double Synth::sine(double phase) {
  const auto& table = sineTable();
  const double p = phase * kTableSize;
  const auto i = static_cast<std::size_t>(p);
  const double frac = p - static_cast<double>(i);
  return table[i] + (table[i + 1] - table[i]) * frac;
}

double Synth::noise() {
  // xorshift32: the same noise every run.
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 17;
  noiseState_ ^= noiseState_ << 5;
  return static_cast<double>(noiseState_) / 2147483648.0 - 1.0;
}

void Synth::add(std::size_t frame, double value, double pan) {
  const Pan gains = panOf(pan);
  left_[frame] += static_cast<float>(value * gains.left);
  right_[frame] += static_cast<float>(value * gains.right);
}

void Synth::tone(Voice voice, double at, double length, double hz, double amplitude, double pan) {
  std::array<Partial, 8> partials{};
  std::size_t count = 0;
  double attackSeconds = 0.004;
  double releaseSeconds = 0.02;
  bool rings = false;  // bells and plucks ring on after their length, dying by themselves
  double gain = 1;
  double bloom = 0;  // brass: a brighter start that settles
  switch (voice) {
    case Voice::Sine:
      partials[count++] = {1, 1, 0};
      attackSeconds = 0.01;
      break;
    case Voice::Bell: {
      static constexpr std::array<double, 4> ratio{1.0, 2.76, 5.40, 8.93};
      static constexpr std::array<double, 4> weight{1.0, 0.45, 0.22, 0.1};
      for (std::size_t k = 0; k < ratio.size(); ++k) {
        partials[count++] = {ratio[k], weight[k], length / (1.0 + 1.5 * static_cast<double>(k))};
      }
      attackSeconds = 0.002;
      rings = true;
      gain = 0.6;
      break;
    }
    case Voice::Brass:
      for (int k = 1; k <= 8; ++k) {
        partials[count++] = {static_cast<double>(k), 1.0 / k, 0};
      }
      attackSeconds = 0.03;
      releaseSeconds = 0.03;
      gain = 0.5;
      bloom = 0.15;
      break;
    case Voice::Square:
      for (int k = 1; k <= 7; k += 2) {
        partials[count++] = {static_cast<double>(k), 1.0 / k, 0};
      }
      gain = 0.6;
      break;
    case Voice::Pluck:
      for (int k = 1; k <= 5; ++k) {
        partials[count++] = {static_cast<double>(k), 1.0 / k, length / k};
      }
      attackSeconds = 0.002;
      rings = true;
      gain = 0.7;
      break;
    case Voice::Thump:
      partials[count++] = {1, 1, length / 3};
      attackSeconds = 0.001;
      break;
  }

  // Partials of a steady pitch run as rotating phasors (no table, no wrap); the decay is folded
  // into the rotation. The thump's falling pitch steps a table phase instead.
  const bool steadyPitch = voice != Voice::Thump;
  std::array<double, 8> re{};
  std::array<double, 8> im{};
  std::array<double, 8> rotCos{};
  std::array<double, 8> rotSin{};
  std::array<double, 8> phase{};
  std::array<double, 8> increment{};
  std::array<double, 8> envelope{};
  std::array<double, 8> decay{};
  std::size_t audible = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (hz * partials[k].ratio >= kNyquist) {
      continue;
    }
    const double step = hz * partials[k].ratio / RATE;
    const double keep = decayFactor(partials[k].decaySeconds);
    increment[audible] = step;
    envelope[audible] = partials[k].weight;
    decay[audible] = keep;
    re[audible] = partials[k].weight;  // sin starts at 0: the phasor's imaginary part
    rotCos[audible] = keep * std::cos(2 * std::numbers::pi * step);
    rotSin[audible] = keep * std::sin(2 * std::numbers::pi * step);
    ++audible;
  }

  const std::size_t begin = frameOf(at);
  const std::size_t end =
      std::min(left_.size(), rings ? left_.size() : frameOf(at + length + 6 * releaseSeconds));
  const std::size_t attackFrames = std::max<std::size_t>(1, frameOf(attackSeconds));
  const std::size_t heldFrames = frameOf(length);
  const double release = decayFactor(releaseSeconds);
  const double bloomDecay = decayFactor(0.1);
  // The thump's pitch falls to half over about half its length.
  const bool falling = voice == Voice::Thump;
  double fall = 1;
  const double fallDecay = decayFactor(length / 2);
  double gate = 1;
  double bloomLevel = 1;
  const Pan gains = panOf(pan);

  for (std::size_t n = begin; n < end && audible > 0; ++n) {
    const std::size_t i = n - begin;
    double shape = i < attackFrames ? static_cast<double>(i) / attackFrames : 1.0;
    if (!rings && i >= heldFrames) {
      gate *= release;
    }
    shape *= gate;
    double v = 0;
    if (steadyPitch) {
      for (std::size_t k = 0; k < audible; ++k) {
        v += im[k];
        const double r = re[k] * rotCos[k] - im[k] * rotSin[k];
        im[k] = re[k] * rotSin[k] + im[k] * rotCos[k];
        re[k] = r;
      }
      if (rings && i % kControlBlock == 0) {
        // A ringing partial that has died below hearing is dropped.
        for (std::size_t k = audible; k-- > 0;) {
          if (re[k] * re[k] + im[k] * im[k] < 1e-10) {
            --audible;
            re[k] = re[audible];
            im[k] = im[audible];
            rotCos[k] = rotCos[audible];
            rotSin[k] = rotSin[audible];
          }
        }
      }
    } else {
      const double rate = falling ? 0.5 + 0.5 * fall : 1.0;
      fall *= fallDecay;
      for (std::size_t k = 0; k < audible; ++k) {
        v += envelope[k] * sine(phase[k]);
        envelope[k] *= decay[k];
        phase[k] += increment[k] * rate;
        if (phase[k] >= 1) {
          phase[k] -= 1;
        }
      }
    }
    if (bloom > 0) {
      // Starts at full strength and settles to 1 - bloom.
      shape *= (1 - bloom) + bloom * bloomLevel;
      bloomLevel *= bloomDecay;
    }
    const double out = amplitude * gain * shape * v;
    left_[n] += static_cast<float>(out * gains.left);
    right_[n] += static_cast<float>(out * gains.right);
  }
}

void Synth::whoosh(double at, double length, double fromHz, double peakHz, double toHz,
                   double amplitude, double panFrom, double panTo) {
  const std::size_t begin = frameOf(at);
  const std::size_t end = std::min(left_.size(), frameOf(at + length));
  if (end <= begin) {
    return;
  }
  // A state-variable band-pass (Chamberlin), its centre slid along the sweep.
  double low = 0;
  double band = 0;
  double f = 0;
  Pan gains{};
  constexpr double kDamping = 0.6;
  const double span = static_cast<double>(end - begin);
  for (std::size_t n = begin; n < end; ++n) {
    const double x = static_cast<double>(n - begin) / span;  // 0..1
    if ((n - begin) % kControlBlock == 0) {
      const double centre = x < 0.5 ? fromHz + (peakHz - fromHz) * (x * 2)
                                    : peakHz + (toHz - peakHz) * ((x - 0.5) * 2);
      f = 2 * std::sin(std::numbers::pi * centre / RATE);
      gains = panOf(panFrom + (panTo - panFrom) * x);
    }
    const double high = noise() - low - kDamping * band;
    band += f * high;
    low += f * band;
    const double swell = sine(x / 2);  // sin(pi x)
    const double out = amplitude * swell * swell * band;
    left_[n] += static_cast<float>(out * gains.left);
    right_[n] += static_cast<float>(out * gains.right);
  }
}

void Synth::crack(double at, double amplitude, double decaySeconds) {
  const std::size_t begin = frameOf(at);
  const std::size_t end = std::min(left_.size(), begin + frameOf(decaySeconds * 8));
  double envelope = amplitude;
  const double decay = decayFactor(decaySeconds);
  for (std::size_t n = begin; n < end; ++n) {
    add(n, envelope * noise(), 0);
    envelope *= decay;
  }
}

runtime::PcmBuffer Synth::pcm(double peak) const {
  float loudest = 0;
  for (std::size_t n = 0; n < left_.size(); ++n) {
    loudest = std::max({loudest, std::fabs(left_[n]), std::fabs(right_[n])});
  }
  const double scale = loudest > 0 ? std::clamp(peak, 0.0, 1.0) * 32767.0 / loudest : 0.0;
  const std::size_t frames = left_.size();
  const std::size_t fade = std::min(frames, frameOf(kEndFadeSeconds));
  runtime::PcmBuffer out;
  out.sampleRate = RATE;
  out.channels = 2;
  out.samples.resize(frames * 2);
  for (std::size_t n = 0; n < frames; ++n) {
    const std::size_t left = frames - n;  // frames to the end, this one included
    const double s = left <= fade ? scale * static_cast<double>(left - 1) / fade : scale;
    out.samples[2 * n] = toSample(left_[n] * s);
    out.samples[2 * n + 1] = toSample(right_[n] * s);
  }
  return out;
}

}  // namespace quintara::art
