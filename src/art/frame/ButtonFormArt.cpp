/*
 * Builds a three-frame clip of panels that share one area and leaves it stopped on the first, so
 * that its user picks the look by frame.
 */
#include "art/frame/ButtonFormArt.h"

#include "art/toolkit/Panel.h"
#include "runtime/Clip.h"

namespace quintara::art {

runtime::Node::Ptr ButtonFormArt::make(runtime::SymbolLibrary&) {
  const runtime::Rect area{-kWidth / 2, -kHeight / 2, kWidth, kHeight};
  PanelStyle normal = Panel::frame();
  // Set before the copies below are taken, so that hover and pressed start from the same corners
  // and border.
  normal.radius = 10;
  normal.borderWidth = 2;
  PanelStyle hover = normal;
  hover.top = Palette::lighter(normal.top, 0.18);
  hover.border = Palette::kGoldLight;
  const PanelStyle pressed = Panel::pressed(normal);
  auto clip = runtime::Clip::create();
  for (const PanelStyle& style : {normal, hover, pressed}) {
    runtime::Frame frame;
    runtime::ChildState state;
    state.child = Panel::make({}, area, style);
    frame.children.push_back(state);
    clip->addFrame(std::move(frame));
  }
  clip->gotoAndStop(1);
  return clip;
}

}  // namespace quintara::art
