#pragma once
// Where things sit in the machine container's design units: five reels of three 154 x 157 cells
// at x = 72 + 165 i, one unit below the top of a 958 x 473 frame (the frame's top lies 65 below
// the screen's top), so the reels are centred with 72 units of frame on either side.

namespace quintara::art {

struct MachineGeometry {
  static constexpr int kReels = 5;
  static constexpr int kRows = 3;
  static constexpr double kReelLeft = 72;
  static constexpr double kReelPitch = 165;
  static constexpr double kReelTop = 1;
  static constexpr double kCellWidth = 154;
  static constexpr double kCellHeight = 157;
  static constexpr double kFrameWidth = 958;
  static constexpr double kFrameHeight = 473;
  // Where the playing code puts the big-win and jackpot clips, and where the coin burst starts.
  static constexpr double kEffectX = 480;
  static constexpr double kEffectY = 236;
  // The free-spin counter at the top of the left pillar, clear of the reels; the pay-line badges
  // on both pillars start below it.
  static constexpr double kCounterLeft = 3;
  static constexpr double kCounterTop = 4;
  static constexpr double kCounterWidth = 58;
  static constexpr double kCounterHeight = 56;

  static constexpr double reelX(int reel) { return kReelLeft + kReelPitch * reel; }
  static constexpr double cellCentreX(int reel) { return reelX(reel) + kCellWidth / 2; }
  static constexpr double cellCentreY(int row) {
    return kReelTop + kCellHeight * row + kCellHeight / 2;
  }
};

}  // namespace quintara::art
