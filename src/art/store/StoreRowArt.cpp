/*
 * Builds one row of the chip store from back to front: the strip, the clip of piles, the name and
 * the buy button. All are placed from the row's top left corner using the widths in StoreRowArt,
 * so changing one width also moves or resizes its neighbours. A pile is a list of stacks that goes
 * through drawStack to drawChip and ends up as one frame of the clip. The name and the price are
 * created without text.
 */
#include "art/store/StoreRowArt.h"

#include <array>
#include <string>
#include <vector>

#include "art/bars/BarPieces.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Clip.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Graphics;
using runtime::Node;
using runtime::TextAlign;

namespace {

using Art = StoreRowArt;

// The name starts 16 units right of the gold rule's left edge: 132 + 34 = 166 against 132 + 18 =
// 150.
constexpr double kTextX = Art::kPileWidth + 34;
constexpr double kChipRadius = 17;
constexpr double kChipThickness = 6;

struct ChipColours {
  std::uint32_t face;
  std::uint32_t edge;
};

// Stack::colour is an index into this table, so a new order here recolours the piles.
constexpr std::array<ChipColours, 5> kChipColours{{
    {Palette::kGold, Palette::kGoldDark},
    {0xD8404A, 0x7A1018},
    {0x4A7FE0, 0x1B3A7A},
    {Palette::kGreen, Palette::kGreenDark},
    {0x9A52D8, 0x4A1A78},
}};

// One chip seen from the front and a little above: its edge with white notches, then its face.
void drawChip(Graphics& g, double cx, double y, const ChipColours& c, bool top) {
  // Here y is the middle of the face. The edge hangs below it: an ellipse kChipThickness lower for
  // the bottom curve, and a rectangle joining the two. The face is painted last to cover the upper
  // ends of the notches.
  const double r = kChipRadius;
  const double ry = r * 0.36;
  g.beginFill(c.edge);
  g.drawEllipse(cx - r, y + kChipThickness - ry, 2 * r, 2 * ry);
  g.drawRect(cx - r, y, 2 * r, kChipThickness);
  g.endFill();
  g.beginFill(Palette::kWhite, 0.85);
  for (const double dx : {-0.62, -0.05, 0.5}) {
    g.drawRect(cx + dx * r, y + ry * 0.6, r * 0.16, kChipThickness - 1);
  }
  g.endFill();
  g.beginFill(c.face);
  g.drawEllipse(cx - r, y - ry, 2 * r, 2 * ry);
  g.endFill();
  // Lower chips go without the ring and the shine, which the chip above would cover.
  if (top) {
    g.lineStyle(1.5, Palette::kWhite, 0.8);
    g.drawEllipse(cx - r * 0.62, y - ry * 0.62, 2 * r * 0.62, 2 * ry * 0.62);
    g.noLineStyle();
    g.beginFill(Palette::kWhite, 0.25);
    g.drawEllipse(cx - r * 0.5, y - ry * 0.8, r * 0.7, ry * 0.6);
    g.endFill();
  }
}

// A stack of `count` chips standing on `baseY`.
void drawStack(Graphics& g, double cx, double baseY, int count, const ChipColours& c) {
  for (int i = 0; i < count; ++i) {
    // Painted from the bottom up, so each chip overlaps the one below it. With a base of 88 and 3
    // chips the faces sit at y 82, 75 and 68: a step of one thickness plus 1.
    drawChip(g, cx, baseY - kChipThickness - i * (kChipThickness + 1), c, i == count - 1);
  }
}

// Pile n of 1 to kPiles: more stacks and taller ones, the back row first.
Node::Ptr pile(int n) {
  struct Stack {
    double x;
    double base;
    int count;
    int colour;
  };
  // The stacks stay within kPileWidth: in the last pile the outermost chips reach from 18 - 17 = 1
  // to 114 + 17 = 131.
  static const std::array<std::vector<Stack>, Art::kPiles> kPiles{{
      {{66, 88, 3, 0}},
      {{50, 88, 4, 0}, {84, 90, 2, 1}},
      {{48, 80, 5, 2}, {86, 80, 4, 0}, {66, 92, 3, 1}},
      {{32, 80, 5, 3}, {66, 78, 7, 0}, {100, 80, 4, 2}, {50, 94, 3, 1}, {84, 94, 2, 0}},
      {{30, 76, 7, 4},
       {66, 74, 9, 0},
       {102, 76, 6, 2},
       {46, 94, 5, 1},
       {84, 94, 4, 3},
       {18, 96, 2, 0},
       {114, 96, 3, 1}},
  }};
  auto node = Node::create("pile" + std::to_string(n));
  Graphics& g = node->graphics();
  // A warm glow that grows with the pile, inside the row so that every row is as tall.
  const double glow = 30 + 4.0 * n;
  // The glow's lower edge stays at y 100 for every pile: pile 1 has radius 34 around 66, and pile
  // 5 has radius 50 around 50, which just reaches the row's top.
  const double glowY = Art::kHeight - 6 - glow;
  g.beginGradientFill(Gradient::radial({Art::kPileWidth / 2, glowY}, glow,
                                       {{0, Palette::kGold, 0.35}, {1, Palette::kGold, 0}}));
  g.drawCircle(Art::kPileWidth / 2, glowY, glow);
  g.endFill();
  // The lookup is unchecked, so n must stay within 1 to kPiles.
  for (const Stack& s : kPiles[static_cast<std::size_t>(n - 1)]) {
    drawStack(g, s.x, s.base, s.count, kChipColours[static_cast<std::size_t>(s.colour)]);
  }
  return node;
}

runtime::Clip::Ptr chipsPile() {
  auto clip = runtime::Clip::create();
  clip->setName("chipsPile");
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  // Frames count from 1, so adding the piles in this order puts pile n on frame n.
  for (int n = 1; n <= Art::kPiles; ++n) {
    runtime::Frame frame;
    runtime::ChildState state;
    state.child = pile(n);
    frame.children.push_back(std::move(state));
    clip->addFrame(std::move(frame));
  }
  clip->gotoAndStop(1);
  clip->setPosition(12, (Art::kHeight - 106) / 2);
  return clip;
}

Node::Ptr rowBackground() {
  // It takes the presses that drag the list.
  auto node = Node::create("background");
  Graphics& g = node->graphics();
  // The whole row's area, so that every row has the same height in the list.
  g.beginFill(0x000000, 0);
  g.drawRect(0, 0, Art::kWidth, Art::kHeight);
  g.endFill();
  g.beginGradientFill(
      Gradient::linear({0, 0}, {0, Art::kHeight}, {{0, 0x3A0C18, 1}, {1, 0x240610, 1}}));
  g.drawRoundRect(2, 3, Art::kWidth - 4, Art::kHeight - 6, 14);
  g.endFill();
  g.lineStyle(1, Palette::kGoldDark, 0.8);
  g.drawRoundRect(2, 3, Art::kWidth - 4, Art::kHeight - 6, 14);
  g.noLineStyle();
  // A thin gold rule between the pile and the name.
  g.beginFill(Palette::kGold, 0.25);
  g.drawRect(Art::kPileWidth + 18, 18, 1.5, Art::kHeight - 36);
  g.endFill();
  return node;
}

runtime::Clip::Ptr buyButton(runtime::SymbolLibrary& library) {
  const runtime::Rect area{0, 0, Art::kButtonWidth, Art::kButtonHeight};
  PanelStyle style = BarPieces::greenButton();
  // Half the height, 31, turns the button's ends into half circles.
  style.radius = Art::kButtonHeight / 2;
  auto price = Label::make("des", "", {28, Palette::kCream, true, TextAlign::Center},
                           {8, 0, Art::kButtonWidth - 16, Art::kButtonHeight});
  // The face maker draws the panel alone; the price is handed over beside it as a single field.
  // The lambda holds copies of the area and the style, so it can outlive this call.
  auto button =
      BarPieces::button(library, "buyChipsButton",
                        [area, style](ButtonState state) {
                          return Panel::make({}, area, ButtonClip::styleFor(state, style));
                        },
                        {price});
  button->setPosition(Art::kWidth - 18 - Art::kButtonWidth,
                      (Art::kHeight - Art::kButtonHeight) / 2);
  return button;
}

}  // namespace

Node::Ptr StoreRowArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(rowBackground());
  root->addChild(chipsPile());

  auto name = runtime::TextField::create("chipsNumber");
  name->setDefaultTextFormat(Label::format({28, Palette::kGoldLight, true, TextAlign::Left}));
  name->setSelectable(false);
  name->setMouseEnabled(false);
  // The box is 828 - 166 - 196 - 40 = 426 wide and ends at 592, which leaves 22 units before the
  // button at 614.
  name->setBoxSize(Art::kWidth - kTextX - Art::kButtonWidth - 40, 42);
  name->setPosition(kTextX, (kHeight - 42) / 2);
  root->addChild(name);

  root->addChild(buyButton(library));
  return root;
}

}  // namespace quintara::art
