/*
 * Builds the node trees of the profile windows and registers them under their symbol names. One
 * builder serves the three viewing forms: they share the picture, the name and the stat rows,
 * while the form picks the height, the title, the badge and the social buttons. A second builder
 * makes the editing window. Positions are worked out from the window's centre, so a top or left
 * edge is minus half a size. Later children cover earlier ones, so the order of the addChild calls
 * matters. The named fields and buttons are direct children of the root.
 */
#include "art/social/ProfileWindowsArt.h"

#include <string>

#include "art/bars/BarPieces.h"
#include "art/frame/AvatarArt.h"
#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "art/windows/WindowArt.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {

using runtime::Graphics;
using runtime::Node;
using runtime::Rect;
using runtime::TextAlign;
using runtime::TextField;

namespace {

// The picture (150), a gap of 25 and a row of 445 make 620, which leaves a margin of 40 on each
// side of the 700-wide window. Changing one of them moves the right margin.
constexpr double kStatWidth = 445;
constexpr double kStatHeight = 52;
constexpr double kStatGap = 8;
constexpr double kButtonWidth = 290;
constexpr double kButtonHeight = 60;

// A one-line text field the window writes; empty in the art, its box fixed so that any text
// sits in the same place.
TextField::Ptr valueField(std::string name, const LabelStyle& style, const Rect& box) {
  // The style goes in as the default format because there is no text yet to format. Selection and
  // mouse are off, so the field only displays, unlike the input field of the edit window.
  auto field = TextField::create(std::move(name));
  field->setDefaultTextFormat(Label::format(style));
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setBoxSize(box.width, box.height);
  field->setPosition(box.x, box.y);
  return field;
}

// Both builders get their picture here, so it has the same child name in each window.
Node::Ptr placedAvatar(runtime::SymbolLibrary& library, double size, double x, double y) {
  Node::Ptr avatar = AvatarArt::makePlaced(library, size);
  avatar->setName("avatar");
  avatar->setPosition(x, y);
  return avatar;
}

// The social network's round "f" mark at the picture's lower right corner.
Node::Ptr socialBadge(double cx, double cy) {
  // The badge node itself stays at the origin; cx and cy are in the parent's coordinates. The blue
  // disc has a radius 3 less than the white one under it, which leaves a white ring 3 wide.
  auto badge = Node::create();
  badge->setMouseEnabled(false);
  badge->setMouseChildren(false);
  Graphics& g = badge->graphics();
  g.beginFill(Palette::kWhite);
  g.drawCircle(cx, cy, 20);
  g.endFill();
  g.beginFill(Palette::kSocialBlue);
  g.drawCircle(cx, cy, 17);
  g.endFill();
  badge->addChild(Label::make({}, "f", {26, Palette::kWhite}, {cx - 17, cy - 18, 34, 36}));
  return badge;
}

using IconPainter = void (*)(Graphics&, double cx, double cy);

// The three stat icons share one signature so that addStatRow can take any of them as a plain
// function pointer.
void chipIcon(Graphics& g, double cx, double cy) {
  Icons::coin(g, cx, cy, 15);
}

void bigWinIcon(Graphics& g, double cx, double cy) {
  Icons::star(g, cx, cy + 1, 17, 7.5, Palette::kGold);
}

void jackpotIcon(Graphics& g, double cx, double cy) {
  Icons::crown(g, {cx - 16, cy - 13, 32, 26}, Palette::kGold, Palette::kWineLight);
}

// A dark inset row: an icon, the caption on the left and the value field (a direct child of
// `root`, as the window reads it) on the right.
void addStatRow(Node& root, const char* caption, std::string valueName, IconPainter icon, double x,
                double y) {
  // Icon and caption are in the row's own coordinates, starting at 0, 0. The value field belongs
  // to the root instead, so its box has to add x and y itself and must be added after the row to
  // lie over it.
  auto row = Panel::make({}, {0, 0, kStatWidth, kStatHeight}, BarPieces::displayPanel());
  row->setMouseEnabled(false);
  row->setPosition(x, y);
  icon(row->graphics(), 28, kStatHeight / 2);
  row->addChild(Label::make({}, caption, {18, Palette::kCream, true, TextAlign::Left},
                            {52, 0, 150, kStatHeight}));
  root.addChild(row);
  // The field starts 190 into the row and is 243 wide, so right-aligned text ends at 433, 12 short
  // of the row's edge. Its height of 34 leaves 9 above and below.
  root.addChild(valueField(std::move(valueName), {24, Palette::kGoldLight, true, TextAlign::Right},
                           {x + 190, y + (kStatHeight - 34) / 2, kStatWidth - 202, 34}));
}

void giftIcon(Graphics& g, double cx, double cy, bool disabled) {
  // Only the two base colours depend on the state. The lid's colour is derived from the box
  // colour, so it turns grey along with it.
  const std::uint32_t box = disabled ? Palette::grey(Palette::kWineLight) : 0xC0303E;
  const std::uint32_t ribbon = disabled ? Palette::grey(Palette::kGold) : Palette::kGoldLight;
  g.beginFill(box);
  g.drawRoundRect(cx - 14, cy - 6, 28, 20, 3);
  g.endFill();
  g.beginFill(Palette::lighter(box, 0.2));
  g.drawRoundRect(cx - 16, cy - 12, 32, 8, 2);
  g.endFill();
  // The ribbon is drawn last so that it crosses both box and lid: it runs from cy - 12, the lid's
  // top, to cy + 14, the box's bottom. The two loops stand on the lid.
  g.beginFill(ribbon);
  g.drawRect(cx - 3, cy - 12, 6, 26);
  g.drawEllipse(cx - 13, cy - 21, 12, 9);
  g.drawEllipse(cx + 1, cy - 21, 12, 9);
  g.endFill();
}

void minusIcon(Graphics& g, double cx, double cy, double size, double thickness,
               std::uint32_t colour) {
  g.beginFill(colour);
  g.drawRoundRect(cx - size / 2, cy - thickness / 2, size, thickness, thickness / 2);
  g.endFill();
}

using ButtonIcon = void (*)(Graphics&, double cx, double cy, ButtonState state);

// A wide button with an icon on its left and a caption beside it.
runtime::Clip::Ptr iconButton(runtime::SymbolLibrary& library, std::string name,
                              const PanelStyle& style, std::string caption, ButtonIcon icon,
                              double x, double y) {
  // The area is in the button's own coordinates and the position is set afterwards. The caption
  // box runs from 58 to 278, clear of the icon centred at 38 and 12 short of the right edge.
  const Rect area{0, 0, kButtonWidth, kButtonHeight};
  auto button =
      ButtonClip::make(library, std::move(name),
                       ButtonClip::panelFace({area,
                                              style,
                                              std::move(caption),
                                              {24, Palette::kWhite},
                                              {58, 0, kButtonWidth - 70, kButtonHeight},
                                              [icon](Node& face, ButtonState state) {
                                                // The state is passed on so that an icon can change
                                                // with it, as the gift does when disabled; the other
                                                // two icons ignore it. The function pointer is
                                                // captured by value, so the painter does not depend
                                                // on this call's locals.
                                                icon(face.graphics(), 38, kButtonHeight / 2, state);
                                              }}));
  button->setPosition(x, y);
  return button;
}

PanelStyle followStyle() {
  PanelStyle style = Panel::social();
  style.border = Palette::kGoldLight;
  return style;
}

// Despite its name this serves all three forms, another player's included. It needs only the
// window's top and width, since the content hangs from the top edge and a taller window just gains
// room below.
void addOwnParts(Node& root, runtime::SymbolLibrary& library, double top, double width) {
  const double left = -width / 2 + 40;
  const double y0 = top + 80;
  root.addChild(placedAvatar(library, ProfileWindowsArt::kAvatarSize, left, y0));
  const double textX = left + ProfileWindowsArt::kAvatarSize + 25;
  root.addChild(valueField("displayNameTxt", {26, Palette::kGoldLight, true, TextAlign::Left},
                           {textX, y0 - 2, kStatWidth, 42}));
  auto rule = Node::create();
  rule->setMouseEnabled(false);
  rule->graphics().lineStyle(1.5, Palette::kGold, 0.6);
  rule->graphics().moveTo(textX, y0 + 46);
  rule->graphics().lineTo(textX + kStatWidth, y0 + 46);
  rule->graphics().noLineStyle();
  root.addChild(rule);
  // Rows step by 60 (52 and a gap of 8). In the own profile top is -180, so they start at -42, 18
  // and 78 and the last ends at 130, 50 above the window's bottom edge.
  double y = y0 + 58;
  addStatRow(root, "Chips", "moneyTxt", chipIcon, textX, y);
  y += kStatHeight + kStatGap;
  addStatRow(root, "Biggest win", "biggestWonTxt", bigWinIcon, textX, y);
  y += kStatHeight + kStatGap;
  addStatRow(root, "Jackpots", "jackpotTxt", jackpotIcon, textX, y);
}

}  // namespace

Node::Ptr ProfileWindowsArt::makeUserProfile(runtime::SymbolLibrary& library, Form form) {
  const double height = form == Form::Other ? kOtherHeight : kOwnHeight;
  const double top = -height / 2;
  auto root = Node::create();
  root->addChild(
      WindowArt::panel(kWidth, height, form == Form::Other ? "PLAYER PROFILE" : "MY PROFILE"));
  addOwnParts(*root, library, top, kWidth);
  if (form == Form::Facebook) {
    // This repeats the left margin and picture size used by addOwnParts, so a change there must be
    // made here too. The picture's right edge is at -350 + 40 + 150 = -160; the badge's centre
    // sits 6 inside the corner.
    const double corner = -kWidth / 2 + 40 + kAvatarSize;
    root->addChild(socialBadge(corner - 6, top + 80 + kAvatarSize - 6));
  }
  if (form == Form::Other) {
    // With a height of 440 the buttons start at 120, 30 below the last stat row, and end 40 above
    // the bottom edge. The pair spans -305 to 305 with a gap of 30 in the middle.
    const double y = height / 2 - kButtonHeight - 40;
    root->addChild(iconButton(
        library, "sendGiftButton", BarPieces::greenButton(), "Send gift",
        [](Graphics& g, double cx, double cy, ButtonState s) {
          giftIcon(g, cx, cy, s == ButtonState::Disabled);
        },
        -kButtonWidth - 15, y));
    // Below the follow button at the same place: shown once that one is hidden.
    root->addChild(iconButton(
        library, "unfollowButton", BarPieces::wineButton(), "Unfollow",
        [](Graphics& g, double cx, double cy, ButtonState) {
          minusIcon(g, cx, cy, 24, 7, Palette::kCream);
        },
        15, y));
    // Must be added after the unfollow button and at the same x and y, or it would not cover it.
    root->addChild(iconButton(
        library, "followButton", followStyle(), "Follow",
        [](Graphics& g, double cx, double cy, ButtonState) {
          Icons::plus(g, cx, cy, 24, 7, Palette::kWhite);
        },
        15, y));
  }
  root->addChild(BarPieces::closeButton(library, kWidth / 2 - 58, top + 12));
  return root;
}

Node::Ptr ProfileWindowsArt::makeEditProfile(runtime::SymbolLibrary& library) {
  const double top = -kEditHeight / 2;
  // The strip's width, 6 * 107 = 642, sets the margins for the whole window: the picture starts at
  // its left edge, -321, and the name field ends at its right edge, 321.
  const double left = -kStripWidth / 2;
  auto root = Node::create();
  root->addChild(WindowArt::panel(kEditWidth, kEditHeight, "EDIT PROFILE"));

  const double y0 = top + 76;
  root->addChild(placedAvatar(library, kAvatarSize, left, y0));

  const double fieldX = left + kAvatarSize + 30;
  const double fieldWidth = kStripWidth - kAvatarSize - 30;
  root->addChild(Label::make({}, "Display name", {20, Palette::kCream, true, TextAlign::Left},
                             {fieldX, y0 + 4, fieldWidth, 30}));
  PanelStyle inset = BarPieces::displayPanel();
  inset.border = Palette::kGold;
  auto fieldBack = Panel::make({}, {fieldX, y0 + 40, fieldWidth, 54}, inset);
  fieldBack->setMouseEnabled(false);
  root->addChild(fieldBack);
  // Built by hand rather than with valueField, which turns the mouse off: this field has to accept
  // typing. It lies 12 in from the sides of its backing panel and 8 from its top and bottom.
  auto name = TextField::create("displayNameTxt");
  name->setDefaultTextFormat(Label::format({24, Palette::kWhite, true, TextAlign::Left}));
  name->setType(runtime::TextFieldType::Input);
  name->setMaxChars(24);
  name->setBoxSize(fieldWidth - 24, 38);
  name->setPosition(fieldX + 12, y0 + 48);
  root->addChild(name);
  root->addChild(Label::make({}, "Tap the name to type a new one",
                             {15, Palette::lighter(Palette::kGold, 0.3), false, TextAlign::Left},
                             {fieldX, y0 + 100, fieldWidth, 24}));

  // The 56 below the picture holds the heading, which starts 40 above the strip and is 30 high, so
  // it ends just above the frame that reaches 8 beyond the strip.
  const double stripY = y0 + kAvatarSize + 56;
  root->addChild(Label::make({}, "Choose a picture", {20, Palette::kCream, true, TextAlign::Left},
                             {left, stripY - 40, kStripWidth, 30}));
  // The frame around the strip; the strip itself is exactly the viewport the choices scroll in.
  PanelStyle frame = BarPieces::displayPanel();
  auto stripFrame =
      Panel::make({}, {left - 8, stripY - 8, kStripWidth + 16, kStripHeight + 16}, frame);
  stripFrame->setMouseEnabled(false);
  root->addChild(stripFrame);
  // The rectangle is drawn from 0, 0 and the node then moved, so children added to the strip are
  // placed relative to its top left corner.
  auto strip = Node::create("avatarContainer");
  strip->graphics().beginFill(Palette::kInk, 0.55);
  strip->graphics().drawRect(0, 0, kStripWidth, kStripHeight);
  strip->graphics().endFill();
  strip->setPosition(left, stripY);
  root->addChild(strip);

  const Rect okArea{0, 0, 200, kButtonHeight};
  auto ok = ButtonClip::make(
      library, "okButton",
      ButtonClip::panelFace(
          {okArea, BarPieces::greenButton(), "OK", {26, Palette::kWhite}, {}, {}}));
  ok->setPosition(-okArea.width / 2, kEditHeight / 2 - kButtonHeight - 30);
  root->addChild(ok);

  root->addChild(BarPieces::closeButton(library, kEditWidth / 2 - 58, top + 12));
  return root;
}

// The lambdas capture nothing: each only fixes the form, and the library comes in as an argument
// when the symbol is made. The edit window has no form, so its builder is registered directly.
void ProfileWindowsArt::registerSymbols(runtime::SymbolLibrary& library) {
  library.registerSymbol("zUserProfileGuestWindow",
                         [](runtime::SymbolLibrary& l) { return makeUserProfile(l, Form::Guest); });
  library.registerSymbol("zUserProfileFacebookWindow", [](runtime::SymbolLibrary& l) {
    return makeUserProfile(l, Form::Facebook);
  });
  library.registerSymbol("zUserProfileWindow",
                         [](runtime::SymbolLibrary& l) { return makeUserProfile(l, Form::Other); });
  library.registerSymbol("zEditProfileWindow", &makeEditProfile);
}

}  // namespace quintara::art
