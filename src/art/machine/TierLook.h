#pragma once
// The colours of one tier's machine and reels, taken from the toolkit's tier palette (Commoner
// bronze and green, Noble silver and blue, Royal gold and purple) plus the felt behind the
// symbols. Shared by the tier's symbol set and machine frame.

#include <cstdint>
#include <string_view>

#include "art/toolkit/Palette.h"

namespace quintara::art {

struct TierLook {
  std::string_view theme;    // "commoner", "noble", "royal"
  std::uint32_t feltTop;     // cell background, centre of its gradient
  std::uint32_t feltBottom;  // and edge
  std::uint32_t metalLight;  // the tier's metal: borders and rims
  std::uint32_t metal;
  std::uint32_t metalDark;
  std::uint32_t accent;  // glows and emblems
  std::uint32_t accentBright;

  static const TierLook& of(Tier tier);
  static const TierLook& commoner() { return of(Tier::Commoner); }
  static const TierLook& noble() { return of(Tier::Noble); }
  static const TierLook& royal() { return of(Tier::Royal); }
};

}  // namespace quintara::art
