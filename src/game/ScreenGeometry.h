#pragma once
// The resize rule: the real screen, landscape, measured against the 960 x 640 design. Pure
// arithmetic on whole pixels, exact (no floating-point drift at the rounding halves).

namespace quintara::game {

struct ScreenGeometry {
  double realStageWidth = 960;   // the longer side, pixels
  double realStageHeight = 640;  // the shorter side, pixels
  double stageRatio = 1;         // realStageHeight / 640 to four significant digits, halves up
  double deltaWidth = 0;         // round(realStageWidth - 960 x stageRatio), halves up

  static constexpr int MAX_SIDE = 60000;
  // Any orientation; the larger side becomes the width. Throws std::invalid_argument for a side
  // outside 1..MAX_SIDE.
  static ScreenGeometry fromScreen(int width, int height);

  // The scale of a composition `contentWidth` design units wide (the machine, a bonus game) on
  // a screen `designWidth` units wide: the stage ratio, or less where the screen is narrower
  // than the composition (a 4:3 screen), so that nothing of it is cut off.
  static double fitRatio(double stageRatio, double designWidth, double contentWidth);
};

}  // namespace quintara::game
