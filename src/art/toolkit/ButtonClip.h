#pragma once
// Button clips: frame 1 the normal look, the frame labelled "over" the pressed look and the frame
// labelled "disable" the disabled look, made through the symbol library's behaviour registry (the
// game gives them their behaviour, "MobileButton" by default) and stopped on frame 1.

#include <functional>
#include <string>
#include <string_view>

#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

enum class ButtonState { Normal, Over, Disabled };

// A rounded panel with a label; `labelArea` (empty: the whole panel) is where the label is
// centred; `decorate` (optional) adds icons to each look.
struct FaceLook {
  runtime::Rect area;
  PanelStyle style;
  std::string text;
  LabelStyle label;
  runtime::Rect labelArea;
  std::function<void(runtime::Node&, ButtonState)> decorate;
};

class ButtonClip {
 public:
  // Draws one look of the button in the button's own coordinates.
  using FaceMaker = std::function<runtime::Node::Ptr(ButtonState)>;

  static constexpr std::string_view kBehaviour = "MobileButton";
  // How far the pressed look sinks.
  static constexpr double kPressOffset = 2;

  static runtime::Clip::Ptr make(runtime::SymbolLibrary& library, std::string name,
                                 const FaceMaker& face, std::string_view behaviour = kBehaviour);
  static FaceMaker panelFace(FaceLook desc);
  static PanelStyle styleFor(ButtonState state, const PanelStyle& base);
};

}  // namespace quintara::art
