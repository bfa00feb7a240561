/*
 * Builds the lobby screen as a tree of runtime nodes, laid out on a 960-unit-wide design. The
 * entry point adds the pieces to one root from back to front, so the order of the addChild calls
 * decides what covers what. The header strip goes in first, then the three tier cards, then the
 * header's controls and the bottom buttons. Buttons are described by face functions that
 * ButtonClip receives with a state, so a face has to be drawable from that state alone. The name
 * and balance fields are created without text.
 */
#include "art/frame/LobbyScreenArt.h"

#include <string>

#include "art/frame/AvatarArt.h"
#include "art/frame/ChipBonusArt.h"
#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Rect;

namespace {

// Layers the strip from the top down inside one Graphics: a wine gradient, a faint white gloss
// over the upper 42 percent, and a gold band. With a height of 84 the band runs from 79 to 84. The
// dark shadow then starts at 84, so the node is really 90 units tall.
runtime::Node::Ptr header() {
  auto strip = runtime::Node::create("bgHeaderPattern");
  runtime::Graphics& g = strip->graphics();
  const double h = LobbyScreenArt::kHeaderHeight;
  g.beginGradientFill(Gradient::linear(
      {0, 0}, {0, h}, {{0, Palette::kWineLight}, {0.55, Palette::kWine}, {1, Palette::kWineDark}}));
  g.drawRect(0, 0, 960, h);
  g.endFill();
  g.beginFill(Palette::kWhite, 0.08);
  g.drawRect(0, 0, 960, h * 0.42);
  g.endFill();
  g.beginGradientFill(
      Gradient::linear({0, h - 5}, {0, h}, {{0, Palette::kGoldLight}, {1, Palette::kGoldDark}}));
  g.drawRect(0, h - 5, 960, 5);
  g.endFill();
  g.beginFill(0x000000, 0.3);
  g.drawRect(0, h, 960, 6);
  g.endFill();
  return strip;
}

// Draws into the given box but centres on its middle, and the sizes are fixed numbers, so a
// smaller window would not shrink the emblem.
void drawEmblem(runtime::Graphics& g, Tier tier, const Rect& box) {
  const TierColours& c = Palette::tier(tier);
  const double cx = box.x + box.width / 2;
  switch (tier) {
    case Tier::Commoner:
      for (int i = 0; i < 3; ++i) {
        // The three coins sit 34 units apart and the middle one is lifted by 26, which gives a
        // small pyramid.
        Icons::coin(g, cx - 34 + i * 34, box.y + box.height * 0.62 - (i == 1 ? 26 : 0), 34, c.metal,
                    c.metalDark);
      }
      break;
    case Tier::Noble:
      Icons::shield(g, {cx - 52, box.y + 14, 104, 124}, c.accent, c.metalLight);
      break;
    case Tier::Royal:
      Icons::crown(g, {cx - 70, box.y + 30, 140, 100}, c.metal, c.accent);
      break;
  }
}

// Builds a whole card face for one button state. The card, the window and the play pill each pass
// through ButtonClip::styleFor, so all three follow the state together. The rows are fixed against
// the card height of 376: window 16 to 222, title 230 to 270, small print 268 to 290, pill 300 to
// 356.
runtime::Node::Ptr tierFace(Tier tier, const std::string& title, ButtonState state) {
  const double w = LobbyScreenArt::kCardWidth;
  const double h = LobbyScreenArt::kCardHeight;
  const TierColours& c = Palette::tier(tier);
  PanelStyle card = Panel::metal(tier);
  card.radius = 24;
  card.borderWidth = 4;
  card = ButtonClip::styleFor(state, card);
  auto face = Panel::make({}, {0, 0, w, h}, card);
  runtime::Graphics& g = face->graphics();
  const Rect window{16, 16, w - 32, 206};
  PanelStyle inner{c.accent, c.accentDark, c.metalDark, 3, 16, 0.18, 1};
  inner = ButtonClip::styleFor(state, inner);
  Panel::draw(g, window, inner);
  auto emblem = runtime::Node::create("emblem");
  drawEmblem(emblem->graphics(), tier, window);
  face->addChild(emblem);
  // Two sparkles in the window's top corners, clear of the emblem.
  for (const double x : {window.x + 24, window.right() - 24}) {
    auto sparkle = runtime::Node::create("sparkle");
    Icons::star(sparkle->graphics(), 0, 0, 7, 3, Palette::kWhite, 0.7);
    sparkle->setPosition(x, window.y + 22);
    face->addChild(sparkle);
  }
  // The emblem and sparkles are not drawn from the state, so a grey veil mutes them instead. It
  // has to be added after them to cover them and before the labels to leave those clear. Its
  // corner radius repeats the window's 16.
  if (state == ButtonState::Disabled) {
    auto dim = runtime::Node::create("dim");
    dim->graphics().beginFill(0x808080, 0.45);
    dim->graphics().drawRoundRect(window.x, window.y, window.width, window.height, 16);
    dim->graphics().endFill();
    face->addChild(dim);
  }
  const std::uint32_t text = state == ButtonState::Disabled ? 0xDDDDDD : Palette::kWhite;
  face->addChild(Label::shadowed({}, title, {30, text}, {0, 230, w, 40}, 2, c.metalDark));
  face->addChild(Label::make({}, "20 LINES  ·  5 REELS", {13, Palette::darker(c.metalDark, 0.2)},
                             {0, 268, w, 22}));
  PanelStyle play{c.accentLight, c.accentDark, Palette::kCream, 3, 24, 0.3, 1};
  play = ButtonClip::styleFor(state, play);
  const Rect pill{40, 300, w - 80, 56};
  // The pill goes into the face's own graphics, which lie beneath its children, so the PLAY label
  // still shows on top.
  Panel::draw(g, pill, play);
  face->addChild(Label::shadowed({}, "PLAY", {26, text}, pill, 2, c.accentDark));
  return face;
}

// Lays the cards out from x = 0 in steps of 280 (260 wide plus a gap of 20), giving 0, 280 and 560
// and a span of 820, which is also the heading's width.
runtime::Node::Ptr slotSelection(runtime::SymbolLibrary& library) {
  auto selection = runtime::Node::create("slotSelection");
  const double span = 3 * LobbyScreenArt::kCardWidth + 2 * LobbyScreenArt::kCardGap;
  selection->addChild(
      Label::shadowed({}, "CHOOSE YOUR MACHINE", {22, Palette::kGoldLight}, {0, 0, span, 34}));
  const struct {
    Tier tier;
    const char* name;
    const char* title;
  } tiers[] = {{Tier::Commoner, "commonerSlot", "COMMONER"},
               {Tier::Noble, "nobleSlot", "NOBLE"},
               {Tier::Royal, "royalSlot", "ROYAL"}};
  double x = 0;
  for (const auto& t : tiers) {
    const Tier tier = t.tier;
    const std::string title = t.title;
    // The tier and title are captured by value, so the face function does not depend on the loop's
    // variables.
    auto card = ButtonClip::make(library, t.name,
                                 [tier, title](ButtonState s) { return tierFace(tier, title, s); });
    card->setPosition(x, 42);
    selection->addChild(card);
    x += LobbyScreenArt::kCardWidth + LobbyScreenArt::kCardGap;
  }
  return selection;
}

}  // namespace

runtime::Node::Ptr LobbyScreenArt::make(runtime::SymbolLibrary& library) {
  auto root = runtime::Node::create();
  root->addChild(header());

  auto selection = slotSelection(library);
  // Centres the 820-unit row: 480 - 410 puts it at x = 70. The cards start 42 lower inside it, so
  // they run from y = 142 to 518 and clear the bottom buttons at 560.
  selection->setPosition(960.0 / 2 - (3 * kCardWidth + 2 * kCardGap) / 2, 100);
  root->addChild(selection);

  auto avatar = AvatarArt::makePlaced(library, 68);
  avatar->setName("avatar");
  avatar->setPosition(12, 8);
  root->addChild(avatar);

  auto name = runtime::TextField::create("userName");
  name->setDefaultTextFormat(Label::format({22, Palette::kCream, true, runtime::TextAlign::Left}));
  name->setSelectable(false);
  name->setMouseEnabled(false);
  name->setBoxSize(kNameWidth, 36);
  name->setPosition(kNameX, 24);
  root->addChild(name);

  // One filled rectangle gives the avatar and name a shared hit area, from x = 12 to 324. It is
  // added after both, so it lies over them.
  auto clickArea = runtime::Node::create("avatarClickArea");
  clickArea->graphics().beginFill(Palette::kWhite);
  clickArea->graphics().drawRect(0, 0, 75 + kNameWidth, 68);
  clickArea->graphics().endFill();
  clickArea->setPosition(12, 8);
  root->addChild(clickArea);

  const Rect storeArea{0, 0, kStoreWidth, 56};
  PanelStyle storeStyle = Panel::frame();
  storeStyle.top = Palette::kWineDark;
  storeStyle.bottom = Palette::kInk;
  storeStyle.radius = 28;
  // The face gets an empty label because the balance is a separate field. The radius of 28 is half
  // the height of 56, which makes the ends fully round; the inner pill does the same with 22 and
  // 44.
  auto store = ButtonClip::make(
      library, "storeButton",
      ButtonClip::panelFace(
          {storeArea, storeStyle, "", {}, {}, [](runtime::Node& face, ButtonState s) {
             runtime::Graphics& g = face.graphics();
             PanelStyle buy = Panel::accent(Tier::Commoner);
             buy.radius = 22;
             Panel::draw(g, {kStoreWidth - 58, 6, 52, 44}, ButtonClip::styleFor(s, buy));
             // A pill rather than a disc: the lobby stretches this button
             // sideways with the screen's width.
             Icons::plus(g, kStoreWidth - 32, 28, 24, 7, Palette::kWhite);
           }}));
  store->setPosition(kNameX + kNameWidth + 10, 14);
  root->addChild(store);

  // The coin and the balance are siblings of the store button, not children. Their positions are
  // read from its x once, here, so code that moves the button later must move them too.
  auto chip = runtime::Node::create("chipIcon");
  Icons::coin(chip->graphics(), 0, 0, 21);
  chip->setMouseEnabled(false);
  chip->setPosition(store->x() + 28, 42);
  root->addChild(chip);

  auto money = runtime::TextField::create("myMoneyTxt");
  money->setDefaultTextFormat(Label::format({24, Palette::kGoldLight, true}));
  money->setSelectable(false);
  // A long balance gets smaller type instead of running out of its 266-unit box.
  money->setShrinkToFit(true);
  money->setBoxSize(kStoreWidth - 104, 36);
  money->setPosition(store->x() + 49, 24);
  root->addChild(money);

  auto settings = ButtonClip::make(
      library, "settingButton",
      ButtonClip::panelFace(
          {{0, 0, 56, 56}, Panel::frame(), "", {}, {}, [](runtime::Node& face, ButtonState s) {
             Icons::gear(face.graphics(), 28, 28, 19,
                         s == ButtonState::Disabled ? 0xAAAAAA : Palette::kGold);
           }}));
  settings->setPosition(960 - 70, 14);
  root->addChild(settings);

  PanelStyle friendsStyle = Panel::accent(Tier::Noble);
  friendsStyle.radius = 20;
  // The label box starts at x = 62, exactly where the rear figure ends (30 + 32), so the text
  // stays clear of the icons. The fainter figure is drawn first, so the white one overlaps it.
  auto friends = ButtonClip::make(
      library, "friendsButton",
      ButtonClip::panelFace({{0, 0, 200, 64},
                             friendsStyle,
                             "FRIENDS",
                             {22, Palette::kWhite},
                             {62, 0, 130, 64},
                             [](runtime::Node& face, ButtonState) {
                               runtime::Graphics& g = face.graphics();
                               Icons::person(g, {30, 12, 32, 40}, Palette::kCream, 0.6);
                               Icons::person(g, {14, 14, 38, 44}, Palette::kWhite);
                             }}));
  friends->setPosition(20, 560);
  root->addChild(friends);

  auto bonus = ChipBonusArt::make(library);
  bonus->setPosition(960 - 20 - ChipBonusArt::kWidth, 560);
  root->addChild(bonus);
  return root;
}

}  // namespace quintara::art
