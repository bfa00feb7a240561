/*
 * Builds the button clips and paints the icons that the bars share. A face maker turns a button
 * state into a fresh node; button() calls it for every look, puts the result in a frame of its own
 * and lays the caller's shared nodes over it. The icon painters draw straight into the Graphics
 * they are given, sizing their shapes as fractions of the radius. Those that set a line style
 * clear it before returning, so the next shape drawn there gets no stray stroke.
 */
#include "art/bars/BarPieces.h"

#include <cmath>
#include <numbers>

#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Graphics;
using runtime::Node;
using runtime::Rect;

// The face maker runs here, once per look, and is not stored, so it may refer to things that live
// only as long as this call.
runtime::Clip::Ptr BarPieces::button(runtime::SymbolLibrary& library, std::string name,
                                     const ButtonClip::FaceMaker& face,
                                     const std::vector<Node::Ptr>& shared) {
  runtime::Clip::Ptr clip = library.make<runtime::Clip>(ButtonClip::kBehaviour);
  clip->setName(std::move(name));
  const struct {
    ButtonState state;
    const char* label;
    double offset;
  } looks[] = {{ButtonState::Normal, "", 0},
               {ButtonState::Over, "over", ButtonClip::kPressOffset},
               {ButtonState::Disabled, "disable", 0}};
  for (const auto& look : looks) {
    runtime::Frame frame;
    frame.label = look.label;
    runtime::ChildState faceState;
    faceState.child = face(look.state);
    faceState.y = look.offset;
    frame.children.push_back(std::move(faceState));
    // Each frame places a shared child where it stands at the time of this call, so callers must
    // position it first. The press offset goes to the face alone: it sinks while the shared
    // children stay still.
    for (const Node::Ptr& child : shared) {
      runtime::ChildState state;
      state.child = child;
      state.x = child->x();
      state.y = child->y();
      frame.children.push_back(std::move(state));
    }
    clip->addFrame(std::move(frame));
  }
  clip->gotoAndStop(1);
  return clip;
}

ButtonClip::FaceMaker BarPieces::captionFace(Rect area, PanelStyle style,
                                             std::vector<std::string> captions, LabelStyle label) {
  // Captured by value, because the maker is called after this function has returned and its
  // arguments are gone.
  return [=](ButtonState state) {
    auto face = Panel::make({}, area, ButtonClip::styleFor(state, style));
    // A copy for this call: the captured label must keep its own colour for the looks still to be
    // built.
    LabelStyle look = label;
    if (state == ButtonState::Disabled) {
      look.colour = Palette::grey(label.colour);
    }
    const double row = area.height / static_cast<double>(captions.size() + 1);
    for (std::size_t i = 0; i < captions.size(); ++i) {
      const double cy = area.y + row * static_cast<double>(i + 1);
      const double h = look.size * 1.6;
      face->addChild(
          Label::shadowed({}, captions[i], look, {area.x, cy - h / 2, area.width, h}, 2));
    }
    return face;
  };
}

// The arrow is centred at x = 26 with radius 14, so it covers 12 to 40; the caption's box starts
// at 40 and ends 6 short of the right edge. A narrower button squeezes the caption, not the arrow.
runtime::Clip::Ptr BarPieces::backButton(runtime::SymbolLibrary& library, double x, double y,
                                         double width, double height) {
  PanelStyle style = wineButton();
  style.radius = 18;
  auto button = ButtonClip::make(
      library, "backButton",
      ButtonClip::panelFace({{0, 0, width, height},
                             style,
                             "BACK",
                             {20, Palette::kCream},
                             {40, 0, width - 46, height},
                             [height](runtime::Node& face, ButtonState s) {
                               drawBackArrow(
                                   face.graphics(), 26, height / 2, 14,
                                   s == ButtonState::Disabled ? 0xAAAAAA : Palette::kGoldLight);
                             }}));
  button->setPosition(x, y);
  return button;
}

runtime::Clip::Ptr BarPieces::closeButton(runtime::SymbolLibrary& library, double x, double y,
                                          double size) {
  const double r = size / 2;
  // Only the Over state changes the colours, so Disabled is drawn like Normal.
  auto clip = button(library, "closeButton", [r](ButtonState state) {
    auto face = Node::create();
    Graphics& g = face->graphics();
    const bool pressed = state == ButtonState::Over;
    g.beginGradientFill(Gradient::linear(
        {0, 0}, {0, 2 * r}, {{0, Palette::kGoldLight, 1}, {1, Palette::kGoldDark, 1}}));
    g.drawCircle(r, r, r);
    g.endFill();
    const std::uint32_t top = pressed ? 0xA0202A : 0xE04848;
    const std::uint32_t bottom = pressed ? 0x4A0A10 : 0x7A1018;
    g.beginGradientFill(Gradient::linear({0, 0}, {0, 2 * r}, {{0, top, 1}, {1, bottom, 1}}));
    // The inset of 3 leaves the gold disc below showing as a ring.
    g.drawCircle(r, r, r - 3);
    g.endFill();
    // At the default size of 46, r is 23 and arm 9.66, so the cross runs from 13.34 to 32.66 both
    // ways, well inside the red disc of radius 20.
    const double arm = r * 0.42;
    g.lineStyle(r * 0.22, Palette::kCream, 1);
    g.moveTo(r - arm, r - arm);
    g.lineTo(r + arm, r + arm);
    g.moveTo(r + arm, r - arm);
    g.lineTo(r - arm, r + arm);
    g.noLineStyle();
    return face;
  });
  clip->setPosition(x, y);
  return clip;
}

// Differs from redButton only in its first two colours, so the two match in edge and shape.
PanelStyle BarPieces::greenButton() {
  return PanelStyle{0x7FE3A4, Palette::kGreenDark, Palette::kGoldLight, 3, 14, 0.28, 1};
}

PanelStyle BarPieces::redButton() {
  return PanelStyle{0xF07A6A, 0x7A1018, Palette::kGoldLight, 3, 14, 0.28, 1};
}

PanelStyle BarPieces::wineButton() {
  return PanelStyle{Palette::kWineLight, Palette::kWineDark, Palette::kGold, 3, 14, 0.22, 1};
}

// Returned by value, so callers can adjust their own copy, as the spin counter and the jackpot
// panel do with border and radius.
PanelStyle BarPieces::displayPanel() {
  return PanelStyle{0x1A0508, 0x3A0C16, Palette::kGoldDark, 2, 10, 0.06, 1};
}

void BarPieces::drawChip(Graphics& g, double cx, double cy, double r) {
  g.beginFill(Palette::kGoldDark);
  g.drawCircle(cx, cy + 1.5, r);
  g.endFill();
  g.beginGradientFill(Gradient::radial({cx - r * 0.3, cy - r * 0.3}, r * 1.4,
                                       {{0, Palette::kGoldLight, 1}, {1, Palette::kGold, 1}}));
  g.drawCircle(cx, cy, r);
  g.endFill();
  // The edge notches of a casino chip.
  g.beginFill(Palette::kWine);
  for (int i = 0; i < 8; ++i) {
    // Steps of 45 degrees. The notches sit at 0.82 r with radius 0.14 r, so they reach from 0.68 r
    // to 0.96 r: inside the rim and clear of the centre ring at 0.55 r.
    const double a = i * std::numbers::pi / 4;
    const double nx = cx + std::cos(a) * r * 0.82;
    const double ny = cy + std::sin(a) * r * 0.82;
    g.drawCircle(nx, ny, r * 0.14);
  }
  g.endFill();
  g.lineStyle(r * 0.08, Palette::kGoldDark, 1);
  g.beginFill(Palette::kGold);
  g.drawCircle(cx, cy, r * 0.55);
  g.endFill();
  g.noLineStyle();
  g.beginFill(Palette::kWine);
  g.drawCircle(cx, cy, r * 0.2);
  g.endFill();
}

// Disabling greys only the disc's gradient; the gold outline and the cream sign keep their
// colours.
void BarPieces::drawPlus(Graphics& g, double cx, double cy, double r, bool disabled) {
  const std::uint32_t top = disabled ? Palette::grey(0x7FE3A4) : 0x7FE3A4;
  const std::uint32_t bottom = disabled ? Palette::grey(Palette::kGreenDark) : Palette::kGreenDark;
  g.lineStyle(2, Palette::kGoldLight, 1);
  g.beginGradientFill(Gradient::linear({cx, cy - r}, {cx, cy + r}, {{0, top, 1}, {1, bottom, 1}}));
  g.drawCircle(cx, cy, r);
  g.endFill();
  g.noLineStyle();
  const double arm = r * 0.55;
  const double t = r * 0.24;
  g.beginFill(Palette::kCream);
  g.drawRect(cx - arm, cy - t / 2, 2 * arm, t);
  g.drawRect(cx - t / 2, cy - arm, t, 2 * arm);
  g.endFill();
}

// Traced from the tip at the left, over the upper half of the head, round the shaft and back. With
// r = 15 the tip lies 15 left of the centre, the head is 24 tall and the shaft 9.6.
void BarPieces::drawBackArrow(Graphics& g, double cx, double cy, double r, std::uint32_t colour) {
  g.beginFill(colour);
  g.moveTo(cx - r, cy);
  g.lineTo(cx - r * 0.1, cy - r * 0.8);
  g.lineTo(cx - r * 0.1, cy - r * 0.32);
  g.lineTo(cx + r, cy - r * 0.32);
  g.lineTo(cx + r, cy + r * 0.32);
  g.lineTo(cx - r * 0.1, cy + r * 0.32);
  g.lineTo(cx - r * 0.1, cy + r * 0.8);
  g.closePath();
  g.endFill();
}

void BarPieces::drawGear(Graphics& g, double cx, double cy, double r, std::uint32_t colour) {
  constexpr int kTeeth = 8;
  g.beginFill(colour);
  for (int i = 0; i < kTeeth * 2; ++i) {
    // Alternating outer (tooth) and inner radius, two points per step for square teeth.
    const double rr = i % 2 == 0 ? r : r * 0.74;
    // Each step spans 22.5 degrees, centred on i * pi / 8; step 0 runs from -11.25 to 11.25. A
    // step starts at the angle where the last one ended but at the other radius, which makes the
    // straight flank of a tooth.
    const double a0 = (i - 0.5) * std::numbers::pi / kTeeth;
    const double a1 = (i + 0.5) * std::numbers::pi / kTeeth;
    const double x0 = cx + std::cos(a0) * rr;
    const double y0 = cy + std::sin(a0) * rr;
    if (i == 0) {
      g.moveTo(x0, y0);
    } else {
      g.lineTo(x0, y0);
    }
    g.lineTo(cx + std::cos(a1) * rr, cy + std::sin(a1) * rr);
  }
  g.closePath();
  // The hole (even-odd fill).
  g.drawCircle(cx, cy, r * 0.34);
  g.endFill();
}

// The outline is 2 r wide and 1.5 r tall about the centre, but the jewels on the points stick out
// past it. With r = 17 it is 34 by 25.5, and the top jewel rises about 2 above that.
void BarPieces::drawCrown(Graphics& g, double cx, double cy, double r, Tier tier) {
  const TierColours& c = Palette::tier(tier);
  const double w = r * 2;
  const double h = r * 1.5;
  const double left = cx - r;
  const double top = cy - h / 2;
  g.lineStyle(2, c.metalDark, 1);
  g.beginGradientFill(
      Gradient::linear({cx, top}, {cx, top + h}, {{0, c.metalLight, 1}, {1, c.metal, 1}}));
  g.moveTo(left, top + h);
  g.lineTo(left, top + h * 0.25);
  g.lineTo(left + w * 0.25, top + h * 0.55);
  g.lineTo(cx, top);
  g.lineTo(left + w * 0.75, top + h * 0.55);
  g.lineTo(left + w, top + h * 0.25);
  g.lineTo(left + w, top + h);
  g.closePath();
  g.endFill();
  g.noLineStyle();
  // Jewels in the tier's accent.
  g.beginFill(c.accent);
  g.drawCircle(cx, top + h * 0.72, r * 0.18);
  g.drawCircle(left + w * 0.22, top + h * 0.78, r * 0.12);
  g.drawCircle(left + w * 0.78, top + h * 0.78, r * 0.12);
  g.endFill();
  g.beginFill(c.accentLight);
  g.drawCircle(cx, top, r * 0.12);
  g.drawCircle(left, top + h * 0.25, r * 0.1);
  g.drawCircle(left + w, top + h * 0.25, r * 0.1);
  g.endFill();
}

void BarPieces::drawCheck(Graphics& g, double cx, double cy, double r) {
  g.lineStyle(2, Palette::kCream, 1);
  g.beginFill(Palette::kGreen);
  g.drawCircle(cx, cy, r);
  g.endFill();
  // The second line style is for the tick alone; the disc already has its thin outline.
  g.lineStyle(r * 0.28, Palette::kCream, 1);
  g.moveTo(cx - r * 0.5, cy);
  g.lineTo(cx - r * 0.12, cy + r * 0.42);
  g.lineTo(cx + r * 0.55, cy - r * 0.4);
  g.noLineStyle();
}

}  // namespace quintara::art
