#pragma once
// "zSettingWindow", drawn around its own origin (the window layer puts it at the centre of the
// screen): the full-screen "background" (drawn for 960 units, which the window stretches to the
// screen's width; its header strip keeps its shape), the header's "backButton" at the left (the
// window moves it to the screen's edge), "childContainer" (the invisible viewport the panel
// scrolls in) and "settingChild" (the panel, drawn from its own top-left corner and placed on the
// viewport's). The panel holds three cards:
// - sound: "soundButton" and "musicButton", switches with frames labelled "on" and "off";
// - profile: "avatar" (an "Avatar" node), "logOutDes" (the player's name), "editButton" and
//   "logOutButton";
// - auto-spin: the marks "infiniteChooseIcon", "checkRoundChooseIcon", "checkLoseChooseIcon"
//   (frames labelled "choose" and "unchoose"), the invisible touch areas "infiniteClickArea",
//   "checkRoundClickArea", "checkLoseClickArea" over each option's line, and the sliders
//   "roundSpinSlider" and "loseSpinSlider" (SliderArt) under the last two.
// The panel fits the viewport, so the list around it rests; narrow enough for 853 units.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class SettingWindowArt {
 public:
  static constexpr double kDesignWidth = 960;
  static constexpr double kDesignHeight = 640;
  static constexpr double kHeaderHeight = 76;
  static constexpr double kButtonTop = -308;
  static constexpr double kButtonHeight = 52;
  static constexpr double kBackWidth = 124;
  // The viewport, centred under the header, and the panel inside it.
  static constexpr double kPanelWidth = 828;
  static constexpr double kPanelHeight = 540;
  static constexpr double kContainerTop = -236;
  static constexpr double kContainerHeight = 548;
  // The cards of the panel.
  static constexpr double kCardGap = 20;
  static constexpr double kCardWidth = (kPanelWidth - kCardGap) / 2;
  static constexpr double kSoundCardHeight = 200;
  // The switches.
  static constexpr double kSwitchWidth = 96;
  static constexpr double kSwitchHeight = 42;

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
  static void registerSymbols(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
