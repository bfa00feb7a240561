#pragma once
// The coin burst played once over the machine after a winning spin ("zMoneyEffect"; the machine
// container's "moneyEffect"): coins thrown up and out from the origin that fall and fade, within
// 330 units to either side and 310 above it, so that from below the middle of the reels they stay
// inside the machine's frame. Coins only move and fade from frame to frame, so playing it
// redraws no raster.

#include "runtime/Clip.h"

namespace quintara::art {

class CoinBurstArt {
 public:
  static constexpr int FRAMES = 36;
  static constexpr int COINS = 16;
  static runtime::Clip::Ptr make();
};

}  // namespace quintara::art
