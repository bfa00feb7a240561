/*
 * Builds the header bar as one node tree at the design width of 960. The constants lay the pieces
 * out from left to right, face makers draw the looks of each button, and make() positions the
 * pieces and adds them to the root from back to front. The balance and jackpot texts are children
 * of the bar itself, added after the pieces they lie on, and not parts of a button or panel.
 */
#include "art/bars/HeaderBarArt.h"

#include "art/bars/BarPieces.h"
#include "art/bars/StretchShape.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Node;
using runtime::Rect;
using runtime::TextAlign;

namespace {

constexpr double kPad = 6;
constexpr double kTop = 6;
constexpr double kH = 50;
constexpr double kBackW = 64;
constexpr double kPayTableW = 120;
constexpr double kSettingW = 64;  // the last 6 units are touch area only, a margin on the edge
constexpr double kMoneyW = 300;
// Works out at 960 - 24 - 548 = 388. There are only four gaps, because the jackpot panel starts
// right where the balance button ends and the setting button reaches the right edge.
constexpr double kJackpotW = 960 - 4 * kPad - kBackW - kPayTableW - kSettingW - kMoneyW;
// The pieces start at 6, 76, 376, 770 and 896; the last ends at 896 + 64 = 960.
constexpr double kBackX = kPad;
constexpr double kMoneyX = kBackX + kBackW + kPad;
constexpr double kJackpotX = kMoneyX + kMoneyW;
constexpr double kPayTableX = kJackpotX + kJackpotW + kPad;
constexpr double kSettingX = kPayTableX + kPayTableW + kPad;

// The bottom bar's background turned over: the gold trim runs along the lower edge, with the
// groove directly above it. Both are measured from r.bottom(), so they stay on that edge at any
// height.
void drawBackground(runtime::Graphics& g, const Rect& r) {
  g.beginGradientFill(Gradient::linear({r.x, r.y}, {r.x, r.bottom()},
                                       {{0, Palette::kInk, 1}, {1, Palette::kWine, 1}}));
  g.drawRect(r.x, r.y, r.width, r.height);
  g.endFill();
  g.beginFill(Palette::kInk, 0.8);
  g.drawRect(r.x, r.bottom() - 5.5, r.width, 1.5);
  g.endFill();
  g.beginGradientFill(Gradient::linear({r.x, r.bottom() - 4}, {r.x, r.bottom()},
                                       {{0, Palette::kGoldLight, 1}, {1, Palette::kGoldDark, 1}}));
  g.drawRect(r.x, r.bottom() - 4, r.width, 4);
  g.endFill();
}

// The balance button's looks: a panel with the chip at the left end and the buy sign at the
// right end, drawn for the width the button shows at.
ButtonClip::FaceMaker moneyFace() {
  return [](ButtonState state) -> Node::Ptr {
    const PanelStyle style = ButtonClip::styleFor(state, BarPieces::wineButton());
    const bool disabled = state == ButtonState::Disabled;
    // The chip is placed from the left edge and the buy sign from the right, so a wider button
    // parts them without distorting either. The draw function copies style and disabled, as it can
    // outlive this call.
    return StretchShape::create(
        {}, {0, 0, kMoneyW, kH}, [style, disabled](runtime::Graphics& g, const Rect& r) {
          Panel::draw(g, r, style);
          BarPieces::drawChip(g, r.x + 25, r.y + r.height / 2, 17);
          BarPieces::drawPlus(g, r.right() - 27, r.y + r.height / 2, 16, disabled);
        });
  };
}

// The icon pointer fits painters that take a centre, a radius and a colour, such as drawBackArrow
// and drawGear. The glyph is centred on the drawn part, not on the touch area: for the setting
// button at 58 / 2 = 29, not 32.
ButtonClip::FaceMaker iconFace(double width, double faceWidth,
                               void (*icon)(runtime::Graphics&, double, double, double,
                                            std::uint32_t)) {
  return [=](ButtonState state) {
    auto face = Node::create();
    // The whole width takes touches; only faceWidth of it is drawn.
    face->graphics().beginFill(0x000000, 0);
    face->graphics().drawRect(0, 0, width, kH);
    face->graphics().endFill();
    face->addChild(Panel::make({}, {0, 0, faceWidth, kH},
                               ButtonClip::styleFor(state, BarPieces::wineButton())));
    auto glyph = Node::create();
    const std::uint32_t colour =
        state == ButtonState::Disabled ? Palette::grey(Palette::kGoldLight) : Palette::kGoldLight;
    icon(glyph->graphics(), faceWidth / 2, kH / 2, 15, colour);
    face->addChild(glyph);
    return face;
  };
}

Node::Ptr jackpotIcon() {
  auto clip = std::make_shared<runtime::Clip>();
  clip->setName("jackpotIcon");
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  // The same label node goes into every frame, so changing the tier swaps only the crown.
  auto label = Label::shadowed(
      {}, "JACKPOT", LabelStyle{15, Palette::kGoldLight, true, TextAlign::Left}, {46, 0, 110, kH});
  const struct {
    const char* label;
    Tier tier;
  } tiers[] = {{"commoner", Tier::Commoner}, {"noble", Tier::Noble}, {"royal", Tier::Royal}};
  // The frame labels are the names by which a tier's crown can be selected. Each crown spans 5 to
  // 39, clear of the text at 46.
  for (const auto& tier : tiers) {
    auto crown = Node::create();
    BarPieces::drawCrown(crown->graphics(), 22, kH / 2, 17, tier.tier);
    runtime::Frame frame;
    frame.label = tier.label;
    frame.children.push_back({crown});
    frame.children.push_back({label});
    clip->addFrame(std::move(frame));
  }
  clip->gotoAndStop(1);
  return clip;
}

}  // namespace

Node::Ptr HeaderBarArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(StretchShape::create("bgPattern", {0, 0, 960, kHeight}, drawBackground));

  auto back =
      BarPieces::button(library, "back", iconFace(kBackW, kBackW, BarPieces::drawBackArrow));
  back->setPosition(kBackX, kTop);
  root->addChild(back);

  auto money = BarPieces::button(library, "myMoney", moneyFace());
  money->setPosition(kMoneyX, kTop);
  root->addChild(money);
  // Within the button the text box runs from 49 to 245, between the chip, which ends at 42, and
  // the buy sign, which starts at 257. Moving either icon means changing 49 and 104 too.
  auto moneyText =
      Label::make("myMoneyTxt", "0", LabelStyle{21, Palette::kCream, true, TextAlign::Center},
                  {kMoneyX + 49, kTop, kMoneyW - 104, kH});
  moneyText->setShrinkToFit(true);
  root->addChild(moneyText);

  auto jackpot = StretchShape::create(
      "jackpot", {0, 0, kJackpotW, kH}, [](runtime::Graphics& g, const Rect& r) {
        PanelStyle style = BarPieces::displayPanel();
        style.border = Palette::kGold;
        style.borderWidth = 3;
        style.radius = 14;
        // Drawn a little in from the left, so it does not touch the balance button beside it.
        Panel::draw(g, {r.x + 4, r.y, r.width - 4, r.height}, style);
      });
  jackpot->setPosition(kJackpotX, kTop);
  root->addChild(jackpot);
  auto icon = jackpotIcon();
  icon->setPosition(kJackpotX + 9, kTop);
  root->addChild(icon);
  // The 180 held back are 13 at the right edge and 167 at the left. The icon starts at 9 and its
  // label ends at 9 + 46 + 110 = 165, so the amount begins 2 after it and shrinks when it is too
  // long.
  const double jackpotTextW = kJackpotW - 180;
  auto jackpotText =
      Label::make("jackpotTxt", "0", LabelStyle{22, Palette::kGoldLight, true, TextAlign::Right},
                  {kJackpotX + kJackpotW - jackpotTextW - 13, kTop, jackpotTextW, kH});
  jackpotText->setShrinkToFit(true);
  root->addChild(jackpotText);

  auto payTable = BarPieces::button(
      library, "payTable",
      BarPieces::captionFace({0, 0, kPayTableW, kH}, BarPieces::wineButton(), {"PAY TABLE"},
                             LabelStyle{14, Palette::kGoldLight, true, TextAlign::Center}));
  payTable->setPosition(kPayTableX, kTop);
  root->addChild(payTable);

  // The face is narrower than the button by one gap, which gives the drawn part the same margin at
  // the right edge as the back button has at the left.
  auto setting = BarPieces::button(library, "settingButton",
                                   iconFace(kSettingW, kSettingW - kPad, BarPieces::drawGear));
  setting->setPosition(kSettingX, kTop);
  root->addChild(setting);
  return root;
}

}  // namespace quintara::art
