#include "art/sound/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace quintara::art {
namespace {

constexpr std::size_t kTableSize = 4096;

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

}  // namespace

Synth::Synth(double seconds) : left_(frameOf(seconds), 0.0f), right_(frameOf(seconds), 0.0f) {}

double Synth::sine(double phase) {
  const auto& table = sineTable();
  const double p = (phase - std::floor(phase)) * kTableSize;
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
  // Equal-power pan.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
  left_[frame] += static_cast<float>(value * std::cos(angle));
  right_[frame] += static_cast<float>(value * std::sin(angle));
}

void Synth::tone(Voice voice, double at, double length, double hz, double amplitude, double pan) {
  const std::size_t begin = frameOf(at);
  const bool rings = voice == Voice::Bell || voice == Voice::Pluck;
  const std::size_t end =
      std::min(left_.size(), rings ? left_.size() : frameOf(at + length + 0.08));
  constexpr double kNyquist = RATE / 2.0;
  for (std::size_t n = begin; n < end; ++n) {
    const double t = static_cast<double>(n - begin) / RATE;
    double v = 0;
    switch (voice) {
      case Voice::Sine: {
        const double env =
            std::min(1.0, t / 0.01) * (t < length ? 1.0 : std::exp(-(t - length) / 0.02));
        v = env * sine(hz * t);
        break;
      }
      case Voice::Bell: {
        static constexpr std::array<double, 4> ratio{1.0, 2.76, 5.40, 8.93};
        static constexpr std::array<double, 4> weight{1.0, 0.45, 0.22, 0.1};
        const double attack = std::min(1.0, t / 0.002);
        for (std::size_t k = 0; k < ratio.size(); ++k) {
          if (hz * ratio[k] >= kNyquist) {
            break;
          }
          const double decay = length / (1.0 + 1.5 * static_cast<double>(k));
          v += weight[k] * std::exp(-t / decay) * sine(hz * ratio[k] * t);
        }
        v *= attack * 0.6;
        break;
      }
      case Voice::Brass: {
        const double env = std::min(1.0, t / 0.03) * (t < length ? 0.85 + 0.15 * std::exp(-t / 0.1)
                                                                 : std::exp(-(t - length) / 0.03));
        const double vibrato = 1 + 0.004 * sine(5.5 * t) * std::min(1.0, t / 0.2);
        for (int k = 1; k <= 8 && hz * k < kNyquist; ++k) {
          v += sine(hz * vibrato * k * t) / k;
        }
        v *= env * 0.5;
        break;
      }
      case Voice::Square: {
        const double env =
            std::min(1.0, t / 0.004) * (t < length ? 1.0 : std::exp(-(t - length) / 0.02));
        for (int k = 1; k <= 7 && hz * k < kNyquist; k += 2) {
          v += sine(hz * k * t) / k;
        }
        v *= env * 0.6;
        break;
      }
      case Voice::Pluck: {
        for (int k = 1; k <= 5 && hz * k < kNyquist; ++k) {
          v += std::exp(-t * k / length) * sine(hz * k * t) / k;
        }
        v *= std::min(1.0, t / 0.002) * 0.7;
        break;
      }
      case Voice::Thump: {
        // The pitch falls by half over the note: the phase is the integral of the falling rate.
        const double fall = length / 2;
        const double phase = hz * 0.5 * (t + fall * (1 - std::exp(-t / fall)));
        v = std::exp(-t / (length / 3)) * sine(phase);
        break;
      }
    }
    add(n, amplitude * v, pan);
  }
}

void Synth::whoosh(double at, double length, double fromHz, double peakHz, double toHz,
                   double amplitude, double panFrom, double panTo) {
  const std::size_t begin = frameOf(at);
  const std::size_t end = std::min(left_.size(), frameOf(at + length));
  // A state-variable band-pass (Chamberlin), its centre slid along the sweep.
  double low = 0;
  double band = 0;
  constexpr double kDamping = 0.6;
  for (std::size_t n = begin; n < end; ++n) {
    const double x = static_cast<double>(n - begin) / static_cast<double>(end - begin);  // 0..1
    const double centre =
        x < 0.5 ? fromHz + (peakHz - fromHz) * (x * 2) : peakHz + (toHz - peakHz) * ((x - 0.5) * 2);
    const double f = 2 * std::sin(std::numbers::pi * centre / RATE);
    const double high = noise() - low - kDamping * band;
    band += f * high;
    low += f * band;
    const double swell = std::sin(std::numbers::pi * x);
    add(n, amplitude * swell * swell * band, panFrom + (panTo - panFrom) * x);
  }
}

void Synth::crack(double at, double amplitude, double decaySeconds) {
  const std::size_t begin = frameOf(at);
  const std::size_t end = std::min(left_.size(), begin + frameOf(decaySeconds * 8));
  for (std::size_t n = begin; n < end; ++n) {
    const double t = static_cast<double>(n - begin) / RATE;
    add(n, amplitude * std::exp(-t / decaySeconds) * noise(), 0);
  }
}

runtime::PcmBuffer Synth::pcm(double peak) const {
  float loudest = 0;
  for (std::size_t n = 0; n < left_.size(); ++n) {
    loudest = std::max({loudest, std::fabs(left_[n]), std::fabs(right_[n])});
  }
  const double scale = loudest > 0 ? std::clamp(peak, 0.0, 1.0) * 32767.0 / loudest : 0.0;
  runtime::PcmBuffer out;
  out.sampleRate = RATE;
  out.channels = 2;
  out.samples.resize(left_.size() * 2);
  for (std::size_t n = 0; n < left_.size(); ++n) {
    out.samples[2 * n] = static_cast<std::int16_t>(std::lround(left_[n] * scale));
    out.samples[2 * n + 1] = static_cast<std::int16_t>(std::lround(right_[n] * scale));
  }
  return out;
}

}  // namespace quintara::art
