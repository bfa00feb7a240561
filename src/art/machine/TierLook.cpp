/*
 * Derives each tier's machine colours from the shared palette and hands them out as one constant
 * object per tier.
 */
#include "art/machine/TierLook.h"

namespace quintara::art {
namespace {

TierLook lookOf(Tier tier, std::string_view theme) {
  const TierColours& c = Palette::tier(tier);
  return TierLook{theme,
                  Palette::mix(c.accent, c.accentDark, 0.35),
                  Palette::darker(c.accentDark, 0.45),
                  c.metalLight,
                  c.metal,
                  c.metalDark,
                  c.accent,
                  c.accentLight};
}

}  // namespace

const TierLook& TierLook::of(Tier tier) {
  // All three are built on the first call and live until the program ends, so callers may keep the
  // reference.
  static const TierLook commoner = lookOf(Tier::Commoner, "commoner");
  static const TierLook noble = lookOf(Tier::Noble, "noble");
  static const TierLook royal = lookOf(Tier::Royal, "royal");
  switch (tier) {
    case Tier::Commoner:
      return commoner;
    case Tier::Noble:
      return noble;
    case Tier::Royal:
      break;
  }
  // Royal leaves the switch by its break, and so would a value outside the enum.
  return royal;
}

}  // namespace quintara::art
