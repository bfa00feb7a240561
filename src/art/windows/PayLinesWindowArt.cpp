/*
 * Builds the pay-line chooser: a panel, a grid with one icon button per line, a row of four
 * shortcut buttons and a close button. Each icon hands BarPieces::button a callback to lineFace,
 * which draws the face for a given ButtonState. The cells a line crosses, its colour and its shown
 * number come from PayLineArt, so the icons follow that data. Only the nodes are made here; no
 * click handling is attached.
 */
#include "art/windows/PayLinesWindowArt.h"

#include <string>

#include "art/bars/BarPieces.h"
#include "art/machine/PayLineArt.h"
#include "art/windows/WindowArt.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Node;
using runtime::Rect;
using runtime::TextAlign;

namespace {

constexpr int kReels = 5;
constexpr double kIconW = 124;
constexpr double kIconH = 82;
constexpr double kIconGapX = 14;
constexpr double kIconGapY = 12;
// Centres the grid on x 0: 5 * 124 + 4 * 14 = 676, so the left edge is -338.
constexpr double kGridLeft = -(5 * kIconW + 4 * kIconGapX) / 2;
constexpr double kGridTop = -196;
constexpr double kCellW = 14;
constexpr double kCellH = 18;
constexpr double kCellGapX = 2.5;
constexpr double kCellGapY = 3;
// The 5 by 3 cells take 80 by 60 units, spanning x 38 to 118 and y 11 to 71 of the 124 by 82 icon.
// The strip on their left is kept for the number and the check mark.
constexpr double kCellsX = 38;
constexpr double kCellsY = 11;
constexpr double kButtonW = 156;
constexpr double kButtonH = 52;
constexpr double kButtonGap = 18;
// Four rows of icons end at -196 + 4 * 82 + 3 * 12 = 168, which leaves 16 units above the buttons.
constexpr double kButtonTop = 184;

double cellX(int reel) {
  return kCellsX + reel * (kCellW + kCellGapX);
}

double cellY(int row) {
  return kCellsY + row * (kCellH + kCellGapY);
}

Node::Ptr lineFace(int line, ButtonState state) {
  PanelStyle style = BarPieces::displayPanel();
  style.radius = 10;
  style = ButtonClip::styleFor(state, style);
  auto face = Panel::make({}, {0, 0, kIconW, kIconH}, style);
  const bool grey = state == ButtonState::Disabled;
  // The panel style does not reach the cells or the number, so their disabled colours are picked
  // separately in this function.
  const std::uint32_t colour =
      grey ? Palette::grey(PayLineArt::colour(line)) : PayLineArt::colour(line);
  auto grid = Node::create();
  runtime::Graphics& g = grid->graphics();
  for (int reel = 0; reel < kReels; ++reel) {
    for (int row = 0; row < 3; ++row) {
      const bool crossed = PayLineArt::row(line, reel) == row;
      g.beginFill(crossed ? colour : Palette::kWine, crossed ? 0.75 : 0.9);
      g.drawRoundRect(cellX(reel), cellY(row), kCellW, kCellH, 3);
      g.endFill();
    }
  }
  // Drawn after the cells so that it runs over them, joining the centres of the crossed ones. On
  // reel 0, row 1 that centre is (45, 41).
  g.lineStyle(3, Palette::kCream, 0.95);
  for (int reel = 0; reel < kReels; ++reel) {
    const double x = cellX(reel) + kCellW / 2;
    const double y = cellY(PayLineArt::row(line, reel)) + kCellH / 2;
    if (reel == 0) {
      g.moveTo(x, y);
    } else {
      g.lineTo(x, y);
    }
  }
  g.noLineStyle();
  face->addChild(grid);
  face->addChild(Label::shadowed(
      {}, std::to_string(PayLineArt::shownNumber(line)),
      LabelStyle{20, grey ? Palette::grey(Palette::kGoldLight) : Palette::kGoldLight, true,
                 TextAlign::Center},
      {2, 8, 34, 30}, 1.5));
  return face;
}

Node::Ptr choosedMark() {
  auto mark = Node::create("choosed");
  mark->setMouseEnabled(false);
  runtime::Graphics& g = mark->graphics();
  g.lineStyle(4, Palette::kGoldLight, 1);
  g.drawRoundRect(1, 1, kIconW - 2, kIconH - 2, 10);
  g.noLineStyle();
  // Placed left of the cells and below the number, whose box ends at y 38.
  BarPieces::drawCheck(g, 19, 58, 11);
  return mark;
}

runtime::Clip::Ptr shortcut(runtime::SymbolLibrary& library, const char* name, const char* text,
                            const PanelStyle& style, int index) {
  auto button = BarPieces::button(
      library, name,
      BarPieces::captionFace({0, 0, kButtonW, kButtonH}, style, {text},
                             LabelStyle{17, Palette::kCream, true, TextAlign::Center}));
  // The four buttons take 4 * 156 + 3 * 18 = 678 units, so the first starts at -339 and the last
  // ends at 339.
  const double left = -(4 * kButtonW + 3 * kButtonGap) / 2;
  button->setPosition(left + index * (kButtonW + kButtonGap), kButtonTop);
  return button;
}

}  // namespace

Node::Ptr PayLinesWindowArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(WindowArt::panel(kWidth, kHeight, "PAY LINES"));
  for (int line = 0; line < PayLineArt::kLines; ++line) {
    auto icon = BarPieces::button(library, "lineIcon" + std::to_string(line),
                                  [line](ButtonState state) { return lineFace(line, state); },
                                  {choosedMark()});
    const int column = line % 5;
    const int row = line / 5;
    icon->setPosition(kGridLeft + column * (kIconW + kIconGapX),
                      kGridTop + row * (kIconH + kIconGapY));
    root->addChild(icon);
  }
  root->addChild(shortcut(library, "oddLinesButton", "ODD LINES", BarPieces::wineButton(), 0));
  root->addChild(shortcut(library, "evenLinesButton", "EVEN LINES", BarPieces::wineButton(), 1));
  root->addChild(shortcut(library, "clearAllButton", "CLEAR ALL", BarPieces::wineButton(), 2));
  root->addChild(shortcut(library, "okButton", "OK", BarPieces::greenButton(), 3));
  root->addChild(BarPieces::closeButton(library, kWidth / 2 - 56, -kHeight / 2 + 10));
  return root;
}

}  // namespace quintara::art
