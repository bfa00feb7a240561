/*
 * Builds the friends window as a tree of named parts in coordinates centred on 0, so the left and
 * top halves are negative. One tab drawing serves two uses: raised inside a form, and at rest as
 * the face of a tab button. Each list's form and button take the same title, icon and x, which
 * keeps the two pictures of a tab in line. Both forms are left visible on top of each other, and
 * the window has to show one at a time.
 */
#include "art/social/FriendsWindowArt.h"

#include <functional>
#include <string>

#include "art/bars/BarPieces.h"
#include "art/bars/StretchShape.h"
#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "art/toolkit/RoomBackdrop.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {

using runtime::Graphics;
using runtime::Node;
using runtime::Rect;
using runtime::TextAlign;

namespace {

using Art = FriendsWindowArt;

// These follow from the header's sizes: the top is at -320, the tabs span -215 to -5 and 5 to 215,
// evenly about the centre, and their top is at -298, so that they end on the panel's edge at -244.
constexpr double kTop = -Art::kDesignHeight / 2;
constexpr double kFeedTabX = -Art::kTabGap / 2 - Art::kTabWidth;
constexpr double kListTabX = Art::kTabGap / 2;
constexpr double kTabTop = Art::kPanelTop - Art::kTabHeight;

using IconDrawer = std::function<void(Graphics&, const Rect&, std::uint32_t)>;

void drawFeedIcon(Graphics& g, const Rect& box, std::uint32_t colour) {
  // A news sheet with a star: the feed.
  g.beginFill(colour, 0.95);
  g.drawRoundRect(box.x, box.y, box.width * 0.78, box.height, 3);
  g.endFill();
  g.beginFill(Palette::kWineDark, 0.8);
  for (int i = 0; i < 3; ++i) {
    // The lines of print start halfway down the sheet; in a 30 unit box they lie at 15, 19.8 and
    // 24.6, leaving the upper half to the star.
    g.drawRect(box.x + 4, box.y + box.height * (0.5 + 0.16 * i), box.width * 0.56, 2);
  }
  g.endFill();
  Icons::star(g, box.x + box.width * 0.68, box.y + box.height * 0.26, box.width * 0.32,
              box.width * 0.14, Palette::kGold);
}

void drawFriendsIcon(Graphics& g, const Rect& box, std::uint32_t colour) {
  // The figure behind comes first, because the one in front overlaps it between 0.36 and 0.7 of
  // the box's width.
  Icons::person(g, {box.x + box.width * 0.36, box.y, box.width * 0.64, box.height * 0.9}, colour,
                0.6);
  Icons::person(g, {box.x, box.y + box.height * 0.06, box.width * 0.7, box.height * 0.94}, colour);
}

// A tab over the panel's top edge: raised (the list shown, joined to the panel) or at rest.
Node::Ptr tabFace(const std::string& title, const IconDrawer& icon, bool raised,
                  ButtonState state) {
  auto face = Node::create();
  Graphics& g = face->graphics();
  const double w = Art::kTabWidth;
  const double h = Art::kTabHeight;
  PanelStyle style =
      raised ? PanelStyle{Palette::kWineLight, Palette::kWine, Palette::kGold, 3, 14, 0.2, 1}
             : PanelStyle{0x4A1020, Palette::kWineDark, Palette::kGoldDark, 3, 14, 0.1, 1};
  // The state's look is applied to the finished base style, so a raised tab and a resting one go
  // through the same path; forms pass Normal.
  style = ButtonClip::styleFor(state, style);
  // Rounded at the top only: the bottom corners go under the panel's edge.
  Panel::draw(g, {0, raised ? 0.0 : 6.0, w, h + 14}, style);
  const std::uint32_t text = raised ? Palette::kGoldLight : 0xC9A9A0;
  icon(g, {22, (raised ? 12.0 : 17.0), 30, 30}, raised ? Palette::kCream : 0xC9A9A0);
  // A raised tab covers the panel's top edge, so the two read as one.
  face->setClipRect(Rect{-2, -2, w + 4, raised ? h + 6 : h + 2});
  face->addChild(Label::shadowed({}, title, {20, text, true, TextAlign::Center},
                                 {52, raised ? 0.0 : 5.0, w - 60, h}, 2));
  return face;
}

// Has to draw from the rectangle it is given and not from kDesignWidth, since the shape calls it
// for the stretched size as well. The header and panel sizes are passed on as fixed values.
void drawBackground(Graphics& g, const Rect& r) {
  RoomBackdrop::draw(g, r,
                     {Art::kHeaderHeight, Art::kPanelWidth, Art::kPanelTop, Art::kPanelBottom});
}

Node::Ptr background() {
  auto shape = StretchShape::create(
      "background", {-Art::kDesignWidth / 2, kTop, Art::kDesignWidth, Art::kDesignHeight},
      drawBackground);
  return shape;
}

// The raised tab of a list and its viewport, an invisible area the list is clipped to.
Node::Ptr form(const char* name, const std::string& title, const IconDrawer& icon, double tabX) {
  auto node = Node::create(name);
  auto tab = tabFace(title, icon, true, ButtonState::Normal);
  tab->setName("tab");
  // The raised tab is only a picture: it takes no mouse input, and switching lists is left to the
  // tab buttons.
  tab->setMouseEnabled(false);
  tab->setMouseChildren(false);
  tab->setPosition(tabX, kTabTop);
  node->addChild(tab);
  // Both forms use this same name, so the viewport has to be looked up inside its form, not from
  // the window's root.
  auto container = Node::create("friendsContainer");
  Graphics& g = container->graphics();
  g.beginFill(0x000000, 0);
  // The fill is fully transparent and only gives the empty container its size. The area lies 6
  // units inside the panel on all sides: -414 to 414 across and -238 to 306 down.
  g.drawRect(0, 0, Art::kListWidth, Art::kListHeight);
  g.endFill();
  container->setPosition(-Art::kListWidth / 2, Art::kListTop);
  node->addChild(container);
  return node;
}

runtime::Clip::Ptr tabButton(runtime::SymbolLibrary& library, const char* name,
                             const std::string& title, const IconDrawer& icon, double x) {
  // Title and icon are captured by copy, so the face maker stays valid after this function
  // returns. It always asks for the resting tab; only the state's look varies.
  auto button = ButtonClip::make(library, name, [title, icon](ButtonState state) {
    return tabFace(title, icon, false, state);
  });
  button->setPosition(x, kTabTop);
  return button;
}

runtime::Clip::Ptr inviteButton(runtime::SymbolLibrary& library) {
  auto button =
      ButtonClip::make(library, "inviteFriendButton",
                       ButtonClip::panelFace({{0, 0, Art::kInviteWidth, Art::kButtonHeight},
                                              Panel::social(),
                                              "",
                                              {},
                                              {},
                                              [](Node& face, ButtonState) {
                                                Graphics& g = face.graphics();
                                                Icons::person(g, {10, 9, 30, 36}, Palette::kWhite);
                                                Icons::plus(g, 44, 20, 16, 5, Palette::kGoldLight);
                                              }}));
  // 410, which puts the 60 wide button's right edge 10 units from the design's edge, mirroring the
  // back button's 10 at the left.
  button->setPosition(Art::kDesignWidth / 2 - 70, Art::kButtonTop);
  return button;
}

}  // namespace

Node::Ptr FriendsWindowArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(background());
  root->addChild(form("friendFeedsForm", "NEWS FEED", drawFeedIcon, kFeedTabX));
  root->addChild(form("friendListForm", "FRIENDS", drawFriendsIcon, kListTabX));
  root->addChild(tabButton(library, "friendFeedsButton", "NEWS FEED", drawFeedIcon, kFeedTabX));
  root->addChild(tabButton(library, "friendListButton", "FRIENDS", drawFriendsIcon, kListTabX));

  auto description = runtime::TextField::create("description");
  description->setDefaultTextFormat(Label::format({22, Palette::kCream, true, TextAlign::Center}));
  description->setSelectable(false);
  description->setMouseEnabled(false);
  // 780 wide and centred on x 0. It is added without text, for the window to fill in when a list
  // is empty.
  description->setBoxSize(kPanelWidth - 60, 40);
  description->setPosition(-(kPanelWidth - 60) / 2, -40);
  root->addChild(description);

  // With its top at -308 and a height of 52 the button has 12 units free above and below within
  // the 76 high header.
  root->addChild(BarPieces::backButton(library, -Art::kDesignWidth / 2 + 10, Art::kButtonTop,
                                       Art::kBackWidth, Art::kButtonHeight));
  root->addChild(inviteButton(library));
  return root;
}

}  // namespace quintara::art
