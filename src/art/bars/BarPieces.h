#pragma once
// Pieces shared by the machine screen's bars and windows: buttons whose looks carry children
// that code writes (value texts, marks), icons drawn in code, and the round close button.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Clip.h"
#include "runtime/Geometry.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::runtime {
class Graphics;
}

namespace quintara::art {

class BarPieces {
 public:
  // A button clip ("MobileButton" behaviour): each look is `face(state)` (sunk while pressed)
  // with the `shared` children on top: the same nodes in the same state in every look, so the
  // timeline never touches them again and code may write their text and visibility.
  static runtime::Clip::Ptr button(runtime::SymbolLibrary& library, std::string name,
                                   const ButtonClip::FaceMaker& face,
                                   const std::vector<runtime::Node::Ptr>& shared = {});
  // A face: a panel of `style` over `area` with the given caption lines centred in it
  // (captions spread evenly down the area; an empty list draws only the panel).
  static ButtonClip::FaceMaker captionFace(runtime::Rect area, PanelStyle style,
                                           std::vector<std::string> captions, LabelStyle label);
  // The round "X" button of every window, `size` across, its top-left corner at (x, y).
  static runtime::Clip::Ptr closeButton(runtime::SymbolLibrary& library, double x, double y,
                                        double size = 46);
  // The "BACK" button of the full-screen windows ("backButton"), `width` x `height` with its
  // top-left corner at (x, y).
  static runtime::Clip::Ptr backButton(runtime::SymbolLibrary& library, double x, double y,
                                       double width, double height);

  // Looks of the bars.
  static PanelStyle greenButton();
  static PanelStyle redButton();
  static PanelStyle wineButton();
  static PanelStyle displayPanel();  // the dark inset of amounts

  // Icons, drawn into `g` around their centre (cx, cy) `r` in radius.
  static void drawChip(runtime::Graphics& g, double cx, double cy, double r);
  static void drawPlus(runtime::Graphics& g, double cx, double cy, double r, bool disabled);
  static void drawBackArrow(runtime::Graphics& g, double cx, double cy, double r,
                            std::uint32_t colour);
  static void drawGear(runtime::Graphics& g, double cx, double cy, double r, std::uint32_t colour);
  static void drawCrown(runtime::Graphics& g, double cx, double cy, double r, Tier tier);
  static void drawCheck(runtime::Graphics& g, double cx, double cy, double r);
};

}  // namespace quintara::art
