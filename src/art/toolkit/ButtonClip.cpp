/*
 * Builds a button as a clip with one frame per look, asking a face maker to draw each. panelFace
 * supplies such a maker from a description, and styleFor gives it the panel style that suits the
 * state.
 */
#include "art/toolkit/ButtonClip.h"

namespace quintara::art {

runtime::Clip::Ptr ButtonClip::make(runtime::SymbolLibrary& library, std::string name,
                                    const FaceMaker& face, std::string_view behaviour) {
  runtime::Clip::Ptr clip = library.make<runtime::Clip>(behaviour);
  clip->setName(std::move(name));
  const struct {
    ButtonState state;
    const char* label;
    double offset;
  } looks[] = {{ButtonState::Normal, "", 0},
               {ButtonState::Over, "over", kPressOffset},
               {ButtonState::Disabled, "disable", 0}};
  // The normal look must come first, because the clip is stopped on frame 1. The face is called
  // once per look, and the pressed one is shifted through the child's y, so makers needn't allow
  // for it.
  for (const auto& look : looks) {
    runtime::Frame frame;
    frame.label = look.label;
    runtime::ChildState state;
    state.child = face(look.state);
    state.y = look.offset;
    frame.children.push_back(std::move(state));
    clip->addFrame(std::move(frame));
  }
  clip->gotoAndStop(1);
  return clip;
}

PanelStyle ButtonClip::styleFor(ButtonState state, const PanelStyle& base) {
  switch (state) {
    case ButtonState::Normal:
      break;
    case ButtonState::Over:
      return Panel::pressed(base);
    case ButtonState::Disabled:
      return Panel::disabled(base);
  }
  return base;
}

ButtonClip::FaceMaker ButtonClip::panelFace(FaceLook desc) {
  // An empty label area falls back to the whole panel.
  if (desc.labelArea.empty()) {
    desc.labelArea = desc.area;
  }
  // The maker keeps its own copy of the description. Decorations are added before the label, so
  // the label lies over them.
  return [desc](ButtonState state) {
    auto face = Panel::make({}, desc.area, styleFor(state, desc.style));
    if (desc.decorate) {
      desc.decorate(*face, state);
    }
    if (!desc.text.empty()) {
      LabelStyle look = desc.label;
      if (state == ButtonState::Disabled) {
        look.colour = Palette::grey(desc.label.colour);
      }
      face->addChild(Label::shadowed({}, desc.text, look, desc.labelArea, 2));
    }
    return face;
  };
}

}  // namespace quintara::art
