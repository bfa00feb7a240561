/*
 * Builds the bottom bar as one node tree at the design width of 960. Constants fix each piece's
 * place, small builders make the buttons, and make() positions them and adds them to the root from
 * back to front. Texts and buttons get names by which other code can reach them. The stop button
 * and the spin counter share the places of auto-spin and spin, so they have to be added after
 * those.
 */
#include "art/bars/BottomMenuArt.h"

#include "art/bars/BarPieces.h"
#include "art/bars/StretchShape.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Node;
using runtime::Rect;
using runtime::TextAlign;

namespace {

constexpr double kPad = 15;
constexpr double kTop = BottomMenuArt::kButtonTop;
constexpr double kH = BottomMenuArt::kButtonHeight;
// Widths of the laid-out pieces. The information panel takes what the others and the seven gaps
// leave of the design width, so the bar's layout changes nothing at W = 960.
constexpr double kBetW = 104;
constexpr double kLinesW = 104;
constexpr double kMaxLinesW = 96;
constexpr double kAutoW = 104;
constexpr double kSpinW = 120;
// Works out at 960 - 105 - 528 = 327. A change to any width or to the gap is absorbed here, and
// the spin button still ends 15 short of the right edge.
constexpr double kInfoW = 960 - 7 * kPad - kBetW - kLinesW - kMaxLinesW - kAutoW - kSpinW;
// Each x follows from the piece before it: 15, 134, 253, 364 for the panel, then 706 and 825. Spin
// ends at 825 + 120 = 945.
constexpr double kBetX = kPad;
constexpr double kLinesX = kBetX + kBetW + kPad;
constexpr double kMaxLinesX = kLinesX + kLinesW + kPad;
constexpr double kInfoX = kMaxLinesX + kMaxLinesW + kPad;
constexpr double kAutoX = kInfoX + kInfoW + kPad;
constexpr double kSpinX = kAutoX + kAutoW + kPad;
constexpr double kValueW = 150;     // the last-win and total-bet texts' boxes
constexpr double kValueInset = 10;  // a value button's text from its edges

PanelStyle amberButton() {
  return PanelStyle{0xFFD27A, 0x9A4E06, Palette::kGoldLight, 3, 14, 0.28, 1};
}

// All extents come from r and not from the design constants, so the drawing holds at other sizes.
// The trim and the groove keep their thickness, while the pale sheen takes 40% of what lies below
// the first 6 units: 32 of the 80 left at height 86.
void drawBackground(runtime::Graphics& g, const Rect& r) {
  g.beginGradientFill(Gradient::linear({r.x, r.y}, {r.x, r.bottom()},
                                       {{0, Palette::kWine, 1}, {1, Palette::kInk, 1}}));
  g.drawRect(r.x, r.y, r.width, r.height);
  g.endFill();
  // Gold trim along the top edge, with a dark groove under it.
  g.beginGradientFill(Gradient::linear({r.x, r.y}, {r.x, r.y + 4},
                                       {{0, Palette::kGoldLight, 1}, {1, Palette::kGoldDark, 1}}));
  g.drawRect(r.x, r.y, r.width, 4);
  g.endFill();
  g.beginFill(Palette::kInk, 0.8);
  g.drawRect(r.x, r.y + 4, r.width, 1.5);
  g.endFill();
  g.beginFill(Palette::kWhite, 0.05);
  g.drawRect(r.x, r.y + 6, r.width, (r.height - 6) * 0.4);
  g.endFill();
}

// A button with a small caption at the top and a value text (written by the game) under it.
runtime::Clip::Ptr valueButton(runtime::SymbolLibrary& library, const char* name,
                               const char* caption, const char* valueName, double width) {
  const Rect area{0, 0, width, kH};
  // The Royal machine's top bet ("20,000") shrinks to keep clear of the button's edges.
  auto value = Label::make(valueName, "0", LabelStyle{24, Palette::kCream, true, TextAlign::Center},
                           {kValueInset, 25, width - 2 * kValueInset, 38});
  value->setShrinkToFit(true);
  auto face = [area, caption](ButtonState state) {
    auto node = Panel::make({}, area, ButtonClip::styleFor(state, BarPieces::wineButton()));
    const std::uint32_t colour =
        state == ButtonState::Disabled ? Palette::grey(Palette::kGold) : Palette::kGold;
    node->addChild(Label::make({}, caption, LabelStyle{13, colour, true, TextAlign::Center},
                               {0, 5, area.width, 20}));
    return node;
  };
  return BarPieces::button(library, name, face, {value});
}

runtime::Clip::Ptr captionButton(runtime::SymbolLibrary& library, const char* name, double width,
                                 PanelStyle style, std::vector<std::string> captions, double size) {
  return BarPieces::button(
      library, name,
      BarPieces::captionFace({0, 0, width, kH}, style, std::move(captions),
                             LabelStyle{size, Palette::kCream, true, TextAlign::Center}));
}

// Has the size of the spin button, which it covers, but takes no mouse input, nor do its children.
// The border and radius are changed on a local copy of the display style.
Node::Ptr counter() {
  auto icon = Node::create("countSpinIcon");
  icon->setMouseEnabled(false);
  icon->setMouseChildren(false);
  PanelStyle style = BarPieces::displayPanel();
  style.border = Palette::kGold;
  style.borderWidth = 3;
  style.radius = 14;
  icon->addChild(Panel::make({}, {0, 0, kSpinW, kH}, style));
  icon->addChild(
      Label::make("countSpin", "0", LabelStyle{30, Palette::kGoldLight, true}, {0, 4, kSpinW, 40}));
  icon->addChild(Label::make("autoSpinDes", "Round", LabelStyle{14, Palette::kCream, true},
                             {0, 44, kSpinW, 20}));
  return icon;
}

}  // namespace

Node::Ptr BottomMenuArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(StretchShape::create("bgPattern", {0, 0, 960, kHeight}, drawBackground));

  auto info = StretchShape::create(
      "information", {0, 0, kInfoW, kH}, [](runtime::Graphics& g, const Rect& r) {
        Panel::draw(g, r, BarPieces::displayPanel());
        // The dividing rule between the win and bet rows, 12 in from both sides: 303 long at the
        // design width.
        g.beginFill(Palette::kGoldDark, 0.6);
        g.drawRect(r.x + 12, r.y + r.height / 2 - 0.5, r.width - 24, 1);
        g.endFill();
      });
  info->setPosition(kInfoX, kTop);
  root->addChild(info);
  const LabelStyle caption{12, Palette::kGold, true, TextAlign::Left};
  root->addChild(Label::make({}, "WIN", caption, {kInfoX + 16, kTop + 4, 90, 30}));
  root->addChild(Label::make({}, "TOTAL BET", caption, {kInfoX + 16, kTop + 36, 90, 30}));
  // The value boxes run from 521 to 671, which is 20 short of the panel's right edge. The
  // captions' boxes end at 470, so the two columns cannot meet.
  const double valueX = kInfoX + kInfoW - kValueW - 20;
  // Right-aligned in boxes with a common right edge, so the digits of both rows line up; longer
  // amounts shrink instead of running into the captions.
  for (auto& field :
       {Label::make("lastWinTxt", "0", LabelStyle{21, Palette::kGoldLight, true, TextAlign::Right},
                    {valueX, kTop + 3, kValueW, 32}),
        Label::make("totalBetTxt", "0", LabelStyle{18, Palette::kCream, true, TextAlign::Right},
                    {valueX, kTop + 36, kValueW, 30})}) {
    field->setShrinkToFit(true);
    root->addChild(field);
  }

  auto bet = valueButton(library, "bet", "BET", "betText", kBetW);
  bet->setPosition(kBetX, kTop);
  root->addChild(bet);
  auto lines = valueButton(library, "lines", "LINES", "linesText", kLinesW);
  lines->setPosition(kLinesX, kTop);
  root->addChild(lines);
  auto maxLines =
      captionButton(library, "maxLines", kMaxLinesW, BarPieces::wineButton(), {"MAX", "LINES"}, 16);
  maxLines->setPosition(kMaxLinesX, kTop);
  root->addChild(maxLines);
  auto autoSpin = captionButton(library, "autoSpin", kAutoW, amberButton(), {"AUTO", "SPIN"}, 18);
  autoSpin->setPosition(kAutoX, kTop);
  root->addChild(autoSpin);
  auto spin = captionButton(library, "spin", kSpinW, BarPieces::greenButton(), {"SPIN"}, 30);
  spin->setPosition(kSpinX, kTop);
  root->addChild(spin);
  // Takes the place and width of auto-spin and is added later, so it lies on top of it.
  auto stop =
      captionButton(library, "stopAutoButton", kAutoW, BarPieces::redButton(), {"STOP"}, 24);
  stop->setPosition(kAutoX, kTop);
  root->addChild(stop);
  auto count = counter();
  count->setPosition(kSpinX, kTop);
  root->addChild(count);
  return root;
}

}  // namespace quintara::art
