#pragma once
// The warm casino palette: the frame's wine and gold, and one set of colours per machine tier
// (Commoner bronze and green, Noble silver and blue, Royal gold and purple). Colours are 0xRRGGBB.

#include <cstdint>

namespace quintara::art {

enum class Tier { Commoner, Noble, Royal };

struct TierColours {
  std::uint32_t metalLight;
  std::uint32_t metal;
  std::uint32_t metalDark;
  std::uint32_t accentLight;
  std::uint32_t accent;
  std::uint32_t accentDark;
};

class Palette {
 public:
  static constexpr std::uint32_t kInk = 0x14060A;
  static constexpr std::uint32_t kWineDark = 0x2B0711;
  static constexpr std::uint32_t kWine = 0x5A1022;
  static constexpr std::uint32_t kWineLight = 0x8C1D36;
  static constexpr std::uint32_t kGoldDark = 0x8F6212;
  static constexpr std::uint32_t kGold = 0xE9B53D;
  static constexpr std::uint32_t kGoldLight = 0xFFE7A0;
  static constexpr std::uint32_t kCream = 0xFFF5DC;
  static constexpr std::uint32_t kWhite = 0xFFFFFF;
  static constexpr std::uint32_t kSocialBlue = 0x3B5998;
  static constexpr std::uint32_t kSocialBlueLight = 0x6F8FD0;
  static constexpr std::uint32_t kSkyBlue = 0x1DA1F2;
  static constexpr std::uint32_t kGreen = 0x2E9E5B;
  static constexpr std::uint32_t kGreenDark = 0x145A32;

  static const TierColours& tier(Tier t);
  // t = 0 gives a, t = 1 gives b.
  static std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t);
  static std::uint32_t lighter(std::uint32_t c, double amount) { return mix(c, kWhite, amount); }
  static std::uint32_t darker(std::uint32_t c, double amount) { return mix(c, 0x000000, amount); }
  // The colour's grey of the same lightness, for disabled looks.
  static std::uint32_t grey(std::uint32_t c);
};

}  // namespace quintara::art
