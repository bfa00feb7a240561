/*
 * Paints a full-window background into one Graphics, back to front: the room glow, the diamonds,
 * the header strip, a drop shadow and two nested panels drawn through Panel::draw. Later layers
 * cover earlier ones, so the order of the calls matters.
 */
#include "art/toolkit/RoomBackdrop.h"

#include "art/toolkit/Palette.h"
#include "art/toolkit/Panel.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Rect;

void RoomBackdrop::draw(runtime::Graphics& g, const Rect& r, const RoomLayout& layout) {
  // The room: deep wine with a warm glow in the middle.
  g.beginGradientFill(Gradient::radial({r.x + r.width / 2, 40}, r.width * 0.62,
                                       {{0, Palette::kWine, 1}, {1, Palette::kInk, 1}}));
  g.drawRect(r.x, r.y, r.width, r.height);
  g.endFill();
  // Faint diamonds of a casino carpet.
  g.beginFill(Palette::kGold, 0.05);
  // Diamonds are 20 units across on a 64-unit pitch, the first row centred 24 below the header.
  // They share one fill, each closed as its own outline.
  for (double x = r.x + 20; x < r.right(); x += 64) {
    for (double y = r.y + layout.headerHeight + 24; y < r.bottom(); y += 64) {
      g.moveTo(x, y - 10);
      g.lineTo(x + 10, y);
      g.lineTo(x, y + 10);
      g.lineTo(x - 10, y);
      g.closePath();
    }
  }
  g.endFill();
  drawHeaderStrip(g, r, layout.headerHeight);
  // The content panel, as wide at every screen width.
  const double cx = r.x + r.width / 2;
  // An area 1000 wide from x 0 with a 760 wide panel gives a left edge of 500 - 380 = 120.
  // panelTop and panelBottom are used as they stand, while the header height is counted from r.y.
  const Rect panel{cx - layout.panelWidth / 2, layout.panelTop, layout.panelWidth,
                   layout.panelBottom - layout.panelTop};
  g.beginFill(0x000000, 0.35);
  g.drawRoundRect(panel.x + 4, panel.y + 6, panel.width, panel.height, 18);
  g.endFill();
  Panel::draw(g, panel,
              PanelStyle{Palette::kWine, Palette::kWineDark, Palette::kGold, 3, 18, 0.08, 1});
  // Set 6 in on each side, this leaves a 3-unit band of wine visible inside the outer panel's
  // 3-unit border.
  Panel::draw(g, {panel.x + 6, panel.y + 6, panel.width - 12, panel.height - 12},
              PanelStyle{0x1C0409, 0x2E0810, Palette::kGoldDark, 1.5, 12, 0, 1});
}

void RoomBackdrop::drawHeaderStrip(runtime::Graphics& g, const Rect& r, double h) {
  g.beginGradientFill(Gradient::linear(
      {r.x, r.y}, {r.x, r.y + h},
      {{0, Palette::kWineLight, 1}, {0.55, Palette::kWine, 1}, {1, Palette::kWineDark, 1}}));
  g.drawRect(r.x, r.y, r.width, h);
  g.endFill();
  g.beginFill(Palette::kWhite, 0.07);
  g.drawRect(r.x, r.y, r.width, h * 0.42);
  g.endFill();
  // The rule takes the last 4 units inside h, while the shadow after it adds 5 below, so the strip
  // paints down to h + 5.
  g.beginGradientFill(Gradient::linear({r.x, r.y + h - 4}, {r.x, r.y + h},
                                       {{0, Palette::kGoldLight, 1}, {1, Palette::kGoldDark, 1}}));
  g.drawRect(r.x, r.y + h - 4, r.width, 4);
  g.endFill();
  g.beginFill(0x000000, 0.3);
  g.drawRect(r.x, r.y + h, r.width, 5);
  g.endFill();
}

}  // namespace quintara::art
