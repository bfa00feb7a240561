/*
 * Looks up the fixed colour set of a tier and does the arithmetic behind the lighter, darker and
 * grey shades, treating the three 8-bit channels of a packed 0xRRGGBB value separately.
 */
#include "art/toolkit/Palette.h"

#include <algorithm>
#include <cmath>

namespace quintara::art {

namespace {

constexpr TierColours kCommoner{0xF0B27A, 0xB8733A, 0x5E3415, 0x6FD49A, 0x2E9E5B, 0x145A32};
constexpr TierColours kNoble{0xF4F7FA, 0xB9C2CE, 0x5D6775, 0x7FB2FF, 0x2F6FD6, 0x163A7A};
constexpr TierColours kRoyal{0xFFE98F, 0xE2AE2A, 0x7E5608, 0xC08AF0, 0x7B2FBE, 0x3A1266};

int channel(std::uint32_t c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}

}  // namespace

const TierColours& Palette::tier(Tier t) {
  switch (t) {
    case Tier::Commoner:
      return kCommoner;
    case Tier::Noble:
      return kNoble;
    case Tier::Royal:
      break;
  }
  // Also the result for a value outside the enumerators, so every path returns a valid reference.
  return kRoyal;
}

// Clamping t keeps each channel between its two ends, so the shifted channels cannot overlap in
// the result. Black and white at 0.5 give 127.5 per channel, which rounds to 0x808080.
std::uint32_t Palette::mix(std::uint32_t a, std::uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double v = channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t;
    out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
  }
  return out;
}

std::uint32_t Palette::grey(std::uint32_t c) {
  const double lum = 0.299 * channel(c, 16) + 0.587 * channel(c, 8) + 0.114 * channel(c, 0);
  const auto v = static_cast<std::uint32_t>(std::lround(std::clamp(lum, 0.0, 255.0)));
  return (v << 16) | (v << 8) | v;
}

}  // namespace quintara::art
