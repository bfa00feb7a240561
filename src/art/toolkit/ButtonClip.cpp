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

ButtonClip::FaceMaker ButtonClip::panelFace(FaceSpec spec) {
  if (spec.labelArea.empty()) {
    spec.labelArea = spec.area;
  }
  return [spec](ButtonState state) {
    auto face = Panel::make({}, spec.area, styleFor(state, spec.style));
    if (spec.decorate) {
      spec.decorate(*face, state);
    }
    if (!spec.text.empty()) {
      LabelStyle look = spec.label;
      if (state == ButtonState::Disabled) {
        look.colour = Palette::grey(spec.label.colour);
      }
      face->addChild(Label::shadowed({}, spec.text, look, spec.labelArea, 2));
    }
    return face;
  };
}

}  // namespace quintara::art
