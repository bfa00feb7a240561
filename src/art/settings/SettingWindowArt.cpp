/*
 * Builds the settings window around its own centre: a stretchable background, the header, an
 * invisible viewport, the panel and the back button. The viewport and the panel are siblings
 * placed at the same corner, not parent and child. The panel is drawn from its own top left corner
 * and filled by three functions, one per card, which share small builders for captions, switches,
 * marks, touch areas and buttons. Icons are plain functions with one common signature, so that
 * rows and buttons can take them as pointers. Nodes are named for lookup; nothing here reacts to
 * input.
 */
#include "art/settings/SettingWindowArt.h"

#include <cmath>
#include <numbers>
#include <string>

#include "art/bars/BarPieces.h"
#include "art/bars/StretchShape.h"
#include "art/frame/AvatarArt.h"
#include "art/settings/SliderArt.h"
#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "art/toolkit/RoomBackdrop.h"
#include "runtime/Clip.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Graphics;
using runtime::Node;
using runtime::Rect;
using runtime::TextAlign;

namespace {

using Art = SettingWindowArt;

// The window's origin is its centre, so its top edge is at -640 / 2 = -320.
constexpr double kTop = -Art::kDesignHeight / 2;
// Card positions are in the panel's own coordinates. A card is (828 - 20) / 2 = 404 wide, so the
// right one starts at 424 and ends at 828, the panel's width.
constexpr double kRightCardX = Art::kCardWidth + Art::kCardGap;
// The profile card starts at 200 + 20 = 220, leaving the same gap as between the columns.
constexpr double kProfileCardY = Art::kSoundCardHeight + Art::kCardGap;
constexpr double kTitleHeight = 44;
constexpr double kOptionHeight = 46;
constexpr double kMarkRadius = 14;

// ----- the room

void drawBackground(Graphics& g, const Rect& r) {
  // The edges come from the given rectangle, so the same function can draw another width. The
  // glow's radius follows the width: 960 gives 633.6.
  g.beginGradientFill(Gradient::radial({r.x + r.width / 2, 60}, r.width * 0.66,
                                       {{0, Palette::kWine, 1}, {1, Palette::kInk, 1}}));
  g.drawRect(r.x, r.y, r.width, r.height);
  g.endFill();
  // A scatter of small gold stars, as on the lobby's felt.
  for (double x = r.x + 36; x < r.right(); x += 96) {
    // The stars start 40 below the header strip, to leave it clear.
    for (double y = r.y + Art::kHeaderHeight + 40; y < r.bottom(); y += 96) {
      Icons::star(g, x, y, 5, 2, Palette::kGold, 0.07, 4);
      // A smaller star half a step away in both directions turns the square grid into a staggered
      // one.
      Icons::star(g, x + 48, y + 48, 3, 1.2, Palette::kGold, 0.06, 4);
    }
  }
  // The strip is drawn last, since the gradient covers the header's area too.
  RoomBackdrop::drawHeaderStrip(g, r, Art::kHeaderHeight);
}

Node::Ptr headerTitle() {
  auto title = Node::create();
  title->setMouseEnabled(false);
  title->setMouseChildren(false);
  const double cy = kTop + Art::kHeaderHeight / 2 - 2;
  Icons::gear(title->graphics(), -92, cy, 17, Palette::kGold);
  // A disc in a dark colour over the gear's middle serves as its hole, so it must follow the gear.
  title->graphics().beginFill(Palette::kWineDark);
  title->graphics().drawCircle(-92, cy, 6);
  title->graphics().endFill();
  title->addChild(Label::shadowed({}, "SETTINGS", {30, Palette::kGoldLight, true, TextAlign::Left},
                                  {-64, cy - 22, 220, 44}, 2));
  return title;
}

Node::Ptr container() {
  auto node = Node::create("childContainer");
  // A fill with zero alpha shows nothing but gives the node its extent of 828 by 548. Without it
  // the node would have no area.
  node->graphics().beginFill(0x000000, 0);
  node->graphics().drawRect(0, 0, Art::kPanelWidth, Art::kContainerHeight);
  node->graphics().endFill();
  // settingChild() uses this same position, so the panel's corner falls on the viewport's; change
  // both together.
  node->setPosition(-Art::kPanelWidth / 2, Art::kContainerTop);
  return node;
}

// ----- the panel's pieces

// A card with its title along the top; its drawing takes no input.
Node::Ptr card(const Rect& r, std::string_view title) {
  auto node = Node::create();
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  Graphics& g = node->graphics();
  Panel::draw(g, r, PanelStyle{Palette::kWine, Palette::kWineDark, Palette::kGold, 3, 18, 0.08, 1});
  // The darker inner panel is inset by 6 on each side, which leaves the outer one visible as a
  // frame.
  Panel::draw(g, {r.x + 6, r.y + 6, r.width - 12, r.height - 12},
              PanelStyle{0x1C0409, 0x2E0810, Palette::kGoldDark, 1.5, 12, 0, 1});
  g.beginFill(Palette::kGold, 0.5);
  // The rule sits 50 below the card's top, just where the title's box ends: 10 + (44 - 4) = 50.
  g.drawRect(r.x + 24, r.y + kTitleHeight + 6, r.width - 48, 1.5);
  g.endFill();
  node->addChild(Label::shadowed({}, title, {20, Palette::kGold, true, TextAlign::Left},
                                 {r.x + 24, r.y + 10, r.width - 48, kTitleHeight - 4}, 2));
  return node;
}

Node::Ptr caption(std::string_view text, double size, std::uint32_t colour, const Rect& box,
                  bool bold = true) {
  return Label::make({}, text, {size, colour, bold, TextAlign::Left}, box);
}

// The icon functions all draw around (cx, cy) in a single main colour, which lets a row or a
// button choose the place and the tint.
void drawSpeaker(Graphics& g, double cx, double cy, std::uint32_t colour) {
  g.beginFill(colour);
  g.drawRect(cx - 12, cy - 5, 7, 10);
  g.moveTo(cx - 6, cy - 5);
  g.lineTo(cx + 3, cy - 12);
  g.lineTo(cx + 3, cy + 12);
  g.lineTo(cx - 6, cy + 5);
  g.closePath();
  g.endFill();
  g.lineStyle(2.5, colour, 0.9);
  // Two sound waves, each a curve from -0.8 to 0.8 radians about the cone's mouth. The control
  // point at 1.35 r makes it bulge almost like a circle: for r = 12 the ends are 8.4 to the right
  // and the control point 16.2, so the middle is at about 12.3.
  for (const double r : {7.0, 12.0}) {
    g.moveTo(cx + 3 + r * std::cos(-0.8), cy + r * std::sin(-0.8));
    g.curveTo(cx + 3 + r * 1.35, cy, cx + 3 + r * std::cos(0.8), cy + r * std::sin(0.8));
  }
  g.noLineStyle();
}

void drawNote(Graphics& g, double cx, double cy, std::uint32_t colour) {
  g.beginFill(colour);
  // drawEllipse takes the box's corner and size, not the centre. The heads therefore end at cx - 2
  // and cx + 12, and each stem stands at the right side of its head.
  g.drawEllipse(cx - 12, cy + 4, 10, 8);
  g.drawEllipse(cx + 2, cy + 1, 10, 8);
  g.drawRect(cx - 4, cy - 12, 2.5, 20);
  g.drawRect(cx + 9.5, cy - 15, 2.5, 20);
  g.moveTo(cx - 4, cy - 12);
  g.lineTo(cx + 12, cy - 15);
  g.lineTo(cx + 12, cy - 10);
  g.lineTo(cx - 4, cy - 7);
  g.closePath();
  g.endFill();
}

// A switch: frames "on" (green, the knob at the right) and "off" (dark, the knob at the left).
runtime::Clip::Ptr onOffSwitch(std::string name, double x, double y) {
  auto clip = runtime::Clip::create(std::move(name));
  clip->setButtonMode(true);
  // With its children out of the way, the switch itself is the target of a touch, not the face or
  // label inside it.
  clip->setMouseChildren(false);
  const double w = Art::kSwitchWidth;
  const double h = Art::kSwitchHeight;
  // True comes first, so frame 1 is "on", and the switch starts there until its state is set.
  for (const bool on : {true, false}) {
    auto face = Node::create();
    Graphics& g = face->graphics();
    g.beginFill(0x000000, 0.4);
    g.drawRoundRect(1, 3, w, h, h);
    g.endFill();
    const PanelStyle body = on ? BarPieces::greenButton()
                               : PanelStyle{0x5A4A4E, 0x2A1E22, Palette::kGoldDark, 3, h / 2, 0.1};
    // Only the colours and the gloss come from the chosen style. The radius of h / 2 = 21 gives
    // round ends in both states.
    Panel::draw(g, {0, 0, w, h},
                PanelStyle{body.top, body.bottom, body.border, 3, h / 2, body.gloss, 1});
    // The knob's centre is half a height from its end, at 75 when on and 21 when off; its radius
    // is 16.
    const double knobX = on ? w - h / 2 : h / 2;
    g.beginGradientFill(
        Gradient::linear({0, 4}, {0, h - 4}, {{0, Palette::kWhite, 1}, {1, 0xD8CCB8, 1}}));
    g.drawCircle(knobX, h / 2, h / 2 - 5);
    g.endFill();
    // The word fills the side the knob leaves free. On: text 6 to 58, knob 59 to 91. Off: knob 5
    // to 37, text 38 to 90.
    face->addChild(Label::make({}, on ? "ON" : "OFF",
                               {16, on ? Palette::kWhite : 0xC9B9B0, true, TextAlign::Center},
                               on ? Rect{6, 0, w - h - 2, h} : Rect{h - 4, 0, w - h - 2, h}));
    runtime::Frame frame;
    frame.label = on ? "on" : "off";
    frame.children.push_back({face});
    clip->addFrame(std::move(frame));
  }
  clip->gotoAndStop(1);
  clip->setPosition(x, y);
  return clip;
}

// A round mark: frames "choose" (a gold ring round a gold dot) and "unchoose" (the ring only);
// drawn around its own centre.
runtime::Clip::Ptr chooseMark(std::string name, double cx, double cy) {
  auto clip = runtime::Clip::create(std::move(name));
  // The mark takes no input; the touch area laid over the whole line does.
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  for (const bool chosen : {true, false}) {
    auto face = Node::create();
    Graphics& g = face->graphics();
    g.beginFill(0x000000, 0.5);
    g.drawCircle(0, 0, kMarkRadius);
    g.endFill();
    g.lineStyle(3, chosen ? Palette::kGold : Palette::kGoldDark);
    // A 3-wide line straddles its path, so a radius smaller by 1.5 keeps the ring's outer edge at
    // kMarkRadius.
    g.drawCircle(0, 0, kMarkRadius - 1.5);
    g.noLineStyle();
    if (chosen) {
      g.beginGradientFill(Gradient::radial({-2, -2}, kMarkRadius - 5,
                                           {{0, Palette::kGoldLight, 1}, {1, Palette::kGold, 1}}));
      g.drawCircle(0, 0, kMarkRadius - 6);
      g.endFill();
    }
    runtime::Frame frame;
    frame.label = chosen ? "choose" : "unchoose";
    frame.children.push_back({face});
    clip->addFrame(std::move(frame));
  }
  // All marks start unchosen, so the one for the current setting has to be switched to "choose"
  // afterwards.
  clip->gotoAndStop("unchoose");
  clip->setPosition(cx, cy);
  return clip;
}

// The rectangle is drawn at r while the node stays at its parent's origin, so r is in the parent's
// coordinates. The zero alpha keeps it invisible.
Node::Ptr touchArea(std::string name, const Rect& r) {
  auto area = Node::create(std::move(name));
  area->setButtonMode(true);
  area->graphics().beginFill(0x000000, 0);
  area->graphics().drawRect(r.x, r.y, r.width, r.height);
  area->graphics().endFill();
  return area;
}

runtime::Clip::Ptr panelButton(runtime::SymbolLibrary& library, std::string name, std::string text,
                               const PanelStyle& style, const Rect& r,
                               void (*icon)(Graphics&, double, double, std::uint32_t)) {
  // The face is drawn from (0, 0), and the finished button is then moved to r's corner. Using r
  // itself for the face would apply the offset twice.
  const Rect area{0, 0, r.width, r.height};
  auto button = ButtonClip::make(
      library, std::move(name),
      ButtonClip::panelFace({area,
                             style,
                             std::move(text),
                             {19, Palette::kWhite},
                             {44, 0, r.width - 54, r.height},
                             [icon, h = r.height](Node& face, ButtonState s) {
                               // This runs with the state being drawn, so the icon can turn grey
                               // when disabled. The height is captured by value because r is a
                               // reference that may not outlive the call. The icon is centred at
                               // 26, left of the text box that starts at 44.
                               icon(face.graphics(), 26, h / 2,
                                    s == ButtonState::Disabled ? 0xAAAAAA : Palette::kCream);
                             }}));
  button->setPosition(r.x, r.y);
  return button;
}

void drawPencil(Graphics& g, double cx, double cy, std::uint32_t colour) {
  g.beginFill(colour);
  g.moveTo(cx - 11, cy + 11);
  g.lineTo(cx - 9, cy + 4);
  g.lineTo(cx + 5, cy - 10);
  g.lineTo(cx + 10, cy - 5);
  g.lineTo(cx - 4, cy + 9);
  g.closePath();
  g.endFill();
  // The gold end shares the edge from (5, -10) to (10, -5) with the body, so no gap shows between
  // them.
  g.beginFill(Palette::kGold);
  g.moveTo(cx + 7, cy - 12);
  g.lineTo(cx + 12, cy - 7);
  g.lineTo(cx + 10, cy - 5);
  g.lineTo(cx + 5, cy - 10);
  g.closePath();
  g.endFill();
}

void drawDoor(Graphics& g, double cx, double cy, std::uint32_t colour) {
  // The frame is left open on the right, and the arrow runs out through the gap from -6 to 12.
  g.lineStyle(2.5, colour);
  g.moveTo(cx - 2, cy - 12);
  g.lineTo(cx - 12, cy - 12);
  g.lineTo(cx - 12, cy + 12);
  g.lineTo(cx - 2, cy + 12);
  g.noLineStyle();
  g.beginFill(colour);
  g.moveTo(cx + 12, cy);
  g.lineTo(cx + 4, cy - 8);
  g.lineTo(cx + 4, cy - 3);
  g.lineTo(cx - 6, cy - 3);
  g.lineTo(cx - 6, cy + 3);
  g.lineTo(cx + 4, cy + 3);
  g.lineTo(cx + 4, cy + 8);
  g.closePath();
  g.endFill();
}

void addSoundCard(Node& panel) {
  const Rect r{0, 0, Art::kCardWidth, Art::kSoundCardHeight};
  panel.addChild(card(r, "SOUND"));
  struct Row {
    const char* label;
    const char* name;
    void (*icon)(Graphics&, double, double, std::uint32_t);
  };
  const Row rows[] = {{"Sound effects", "soundButton", drawSpeaker},
                      {"Music", "musicButton", drawNote}};
  // The first row starts at 68 and the next at 68 + 42 + 18 = 128; it ends at 170, inside the
  // card's 200. A third row would not fit.
  double y = kTitleHeight + 24;
  for (const Row& row : rows) {
    auto icon = Node::create();
    icon->setMouseEnabled(false);
    row.icon(icon->graphics(), 44, y + Art::kSwitchHeight / 2, Palette::kCream);
    panel.addChild(icon);
    panel.addChild(caption(row.label, 21, Palette::kCream, {72, y, 190, Art::kSwitchHeight}));
    // The switch starts at 404 - 28 - 96 = 280, clear of the caption, which ends at 262.
    panel.addChild(onOffSwitch(row.name, r.width - 28 - Art::kSwitchWidth, y));
    y += Art::kSwitchHeight + 18;
  }
}

void addProfileCard(Node& panel, runtime::SymbolLibrary& library) {
  const Rect r{0, kProfileCardY, Art::kCardWidth, Art::kPanelHeight - kProfileCardY};
  panel.addChild(card(r, "PROFILE"));
  // The avatar, the caption, the name and the edit button are all placed from this line, 286 in
  // the panel.
  const double top = r.y + kTitleHeight + 22;
  constexpr double kAvatar = 104;
  Node::Ptr avatar = AvatarArt::makePlaced(library, kAvatar);
  avatar->setName("avatar");
  avatar->setPosition(26, top);
  panel.addChild(avatar);

  // The text column starts 20 right of the avatar, at 150, and is 404 - 150 - 24 = 230 wide.
  const double textX = 26 + kAvatar + 20;
  const double textWidth = r.width - textX - 24;
  panel.addChild(caption("Playing as", 15, Palette::lighter(Palette::kGold, 0.3),
                         {textX, top, textWidth, 22}, false));
  auto name = runtime::TextField::create("logOutDes");
  // The field is created without text. Its format is set as the default, so that text set later
  // takes on this style.
  name->setDefaultTextFormat(Label::format({22, Palette::kGoldLight, true, TextAlign::Left}));
  name->setSelectable(false);
  name->setMouseEnabled(false);
  name->setBoxSize(textWidth, 34);
  name->setPosition(textX, top + 22);
  panel.addChild(name);
  // The name's box ends at top + 56, so the button at top + 62 leaves a gap of 6.
  panel.addChild(panelButton(library, "editButton", "EDIT PROFILE", Panel::accent(Tier::Noble),
                             {textX, top + 62, textWidth, 44}, drawPencil));
  // This button is placed from the card's lower edge, 540 - 26 - 50 = 464, and so keeps its margin
  // if the card's height changes.
  panel.addChild(panelButton(library, "logOutButton", "LOG OUT", BarPieces::redButton(),
                             {26, r.bottom() - 26 - 50, r.width - 52, 50}, drawDoor));
}

void addAutoSpinCard(Node& panel, runtime::SymbolLibrary& library) {
  const double x0 = kRightCardX;
  const Rect r{x0, 0, Art::kCardWidth, Art::kPanelHeight};
  panel.addChild(card(r, "AUTO SPIN"));
  struct Option {
    const char* label;
    const char* mark;
    const char* area;
    const char* slider;  // none for the first option
  };
  // The order here is the order on screen. Each option's mark, touch area and slider are found by
  // these names, so a name must stay unique in the panel.
  const Option options[] = {
      {"Until I press stop", "infiniteChooseIcon", "infiniteClickArea", nullptr},
      {"Stop after a number of spins", "checkRoundChooseIcon", "checkRoundClickArea",
       "roundSpinSlider"},
      {"Stop after a number of losses", "checkLoseChooseIcon", "checkLoseClickArea",
       "loseSpinSlider"},
  };
  double y = kTitleHeight + 18;
  for (const Option& option : options) {
    panel.addChild(
        caption(option.label, 18, Palette::kCream, {x0 + 62, y, r.width - 80, kOptionHeight}));
    panel.addChild(chooseMark(option.mark, x0 + 38, y + kOptionHeight / 2));
    // The area is added after the caption and the mark, so it lies over both and the whole line
    // can be touched. It ends with the line, and the slider starts 4 below it, so the two do not
    // overlap.
    panel.addChild(touchArea(option.area, {x0 + 14, y, r.width - 28, kOptionHeight}));
    y += kOptionHeight;
    if (option.slider != nullptr) {
      Node::Ptr slider = SliderArt::make(library, option.slider);
      slider->setPosition(x0 + (r.width - SliderArt::kWidth) / 2, y + 4);
      panel.addChild(slider);
      // The slider's height and a gap of 26 push the next option down. An option without a slider
      // adds only the gap: the first line starts at 62, the second at 62 + 46 + 26 = 134.
      y += SliderArt::kHeight + 26;
    } else {
      y += 26;
    }
  }
  panel.addChild(Label::make({}, "Auto spin also stops when you press STOP",
                             {15, Palette::lighter(Palette::kGold, 0.3), false, TextAlign::Center},
                             {x0 + 20, r.bottom() - 58, r.width - 40, 24}));
  // The second half of the sentence is a label of its own, 22 below the first, because the line is
  // broken by hand.
  panel.addChild(Label::make({}, "or your chips run short.",
                             {15, Palette::lighter(Palette::kGold, 0.3), false, TextAlign::Center},
                             {x0 + 20, r.bottom() - 36, r.width - 40, 24}));
}

Node::Ptr settingChild(runtime::SymbolLibrary& library) {
  auto panel = Node::create("settingChild");
  addSoundCard(*panel);
  addProfileCard(*panel, library);
  addAutoSpinCard(*panel, library);
  panel->setPosition(-Art::kPanelWidth / 2, Art::kContainerTop);
  return panel;
}

}  // namespace

// The background must be added first, as each later child is drawn over it. The back button comes
// last and covers y -308 to -256, inside the header, which ends at -244.
Node::Ptr SettingWindowArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(StretchShape::create(
      "background", {-kDesignWidth / 2, kTop, kDesignWidth, kDesignHeight}, drawBackground));
  root->addChild(headerTitle());
  root->addChild(container());
  root->addChild(settingChild(library));
  root->addChild(BarPieces::backButton(library, -Art::kDesignWidth / 2 + 10, Art::kButtonTop,
                                       Art::kBackWidth, Art::kButtonHeight));
  return root;
}

void SettingWindowArt::registerSymbols(runtime::SymbolLibrary& library) {
  // The library gets the function, not a window, so nothing is built at registration.
  library.registerSymbol("zSettingWindow", &make);
}

}  // namespace quintara::art
