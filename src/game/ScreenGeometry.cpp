#include "game/ScreenGeometry.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/CONFIG.h"

namespace quintara::game {

namespace {

std::int64_t pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) {
    p *= 10;
  }
  return p;
}

// floor(num / den + 1/2) for den > 0, negative numerators included.
std::int64_t roundHalfUp(std::int64_t num, std::int64_t den) {
  const std::int64_t twice = 2 * num + den;
  const std::int64_t q = twice / (2 * den);
  return (twice % (2 * den) < 0) ? q - 1 : q;
}

}  // namespace

ScreenGeometry ScreenGeometry::fromScreen(int width, int height) {
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
    throw std::invalid_argument("screen sides must be 1 to " + std::to_string(MAX_SIDE) +
                                " pixels");
  }
  const std::int64_t w = std::max(width, height);
  const std::int64_t h = std::min(width, height);
  const std::int64_t origin = CONFIG::ORIGIN_HEIGHT;

  // The ratio h / 640 kept as digits / 10^decimals with four significant digits: the number of
  // decimals that puts h x 10^decimals / 640 in [1000, 10000).
  int decimals = h >= 10 * origin ? 2 : 3;
  while (h * pow10(decimals) < 1000 * origin) {
    ++decimals;
  }
  const std::int64_t scale = pow10(decimals);
  // Rounding up may carry into a fifth digit (9999.5 -> 10000); that is still the same value.
  const std::int64_t digits = roundHalfUp(h * scale, origin);

  ScreenGeometry g;
  g.realStageWidth = static_cast<double>(w);
  g.realStageHeight = static_cast<double>(h);
  g.stageRatio = static_cast<double>(digits) / static_cast<double>(scale);
  // (w x 10^decimals - 960 x digits) / 10^decimals, rounded.
  g.deltaWidth = static_cast<double>(roundHalfUp(w * scale - CONFIG::ORIGIN_WIDTH * digits, scale));
  return g;
}

double ScreenGeometry::fitRatio(double stageRatio, double designWidth, double contentWidth) {
  if (contentWidth <= 0 || designWidth >= contentWidth) {
    return stageRatio;
  }
  return stageRatio * designWidth / contentWidth;
}

}  // namespace quintara::game
