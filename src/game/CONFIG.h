#pragma once
// Layout constants shared by several views, in design units.

namespace quintara::game {

class CONFIG {
 public:
  static constexpr int ORIGIN_WIDTH = 960;
  static constexpr int ORIGIN_HEIGHT = 640;
  // Distance of the machine frame from the top edge of the screen.
  static constexpr int MACHINE_PADDING_TOP = 65;
  // Gap between the bottom bar's buttons.
  static constexpr int BUTTON_PADDING = 15;
  // Gap the lobby header and the machine header use when they share out their width.
  static constexpr int BUTTON_PADDING_HEADER = 6;
};

}  // namespace quintara::game
