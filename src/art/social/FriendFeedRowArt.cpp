/*
 * Assembles one feed row with everything any kind of entry may need, several parts on the same
 * spot. The controls and marks come from two shared builders that fix their height and y, so
 * callers choose only the x, look and caption. The small picture is a clip built from full-size
 * cells and scaled down as a whole. Texts are created empty, and apart from the spare send button
 * nothing is hidden here, so whoever fills the row has to choose what shows.
 */
#include "art/social/FriendFeedRowArt.h"

#include <functional>
#include <string>

#include "art/bars/BarPieces.h"
#include "art/frame/AvatarArt.h"
#include "art/machine/SymbolIcons.h"
#include "art/machine/TierLook.h"
#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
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

using Art = FriendFeedRowArt;

// The reel cell's full size; at kSlotIconScale it comes to about 48 x 49 units, which fits the 64
// high row.
constexpr double kCellWidth = 154;
constexpr double kCellHeight = 157;
constexpr double kMarkWidth = 88;
constexpr double kDeleteSize = 28;

// Everything is a multiple of r around (cx, cy). The bows reach 1.25 r above the centre and the
// box only r below it, so the drawing is not centred on cy.
void drawGift(Graphics& g, double cx, double cy, double r, std::uint32_t box,
              std::uint32_t ribbon) {
  g.beginFill(box);
  g.drawRoundRect(cx - r, cy - r * 0.45, 2 * r, r * 1.45, r * 0.2);
  g.endFill();
  g.beginFill(Palette::lighter(box, 0.2));
  g.drawRoundRect(cx - r * 1.12, cy - r * 0.78, 2.24 * r, r * 0.45, r * 0.15);
  g.endFill();
  g.beginFill(ribbon);
  g.drawRect(cx - r * 0.17, cy - r * 0.78, r * 0.34, r * 1.78);
  g.drawEllipse(cx - r * 0.8, cy - r * 1.25, r * 0.75, r * 0.5);
  g.drawEllipse(cx + r * 0.05, cy - r * 1.25, r * 0.75, r * 0.5);
  g.endFill();
}

using IconDrawer = std::function<void(Graphics&, double cx, double cy, bool grey)>;

// A small control of the row: a pill with an icon at its left and a caption.
runtime::Clip::Ptr control(runtime::SymbolLibrary& library, const char* name, const char* caption,
                           double width, const PanelStyle& style, const IconDrawer& icon, double x,
                           double captionSize = 15) {
  const double h = Art::kControlHeight;
  PanelStyle look = style;
  // The pill shape comes from here: the corner radius of the style passed in is replaced by half
  // the height.
  look.radius = h / 2;
  // Member by member: GCC 12 takes the braced form's defaulted font for uninitialised at -O3.
  FaceLook face;
  face.area = {0, 0, width, h};
  face.style = look;
  face.text = caption;
  face.label.size = captionSize;
  face.label.colour = Palette::kWhite;
  // With an icon the caption starts at 30, clear of the icon centred on 18, and ends 6 before the
  // right edge; an 88 wide button leaves it 52 units. Without one it has 4 units free on both
  // sides.
  face.labelArea = {icon ? 30.0 : 4.0, 0, width - (icon ? 36.0 : 8.0), h};
  // The icon drawer is captured by copy, so the face does not depend on the lifetime of this
  // function's parameter. Of the button's states only Disabled turns the icon grey.
  face.decorate = [icon, h](Node& node, ButtonState state) {
    if (icon) {
      icon(node.graphics(), 18, h / 2, state == ButtonState::Disabled);
    }
  };
  auto button = ButtonClip::make(library, name, ButtonClip::panelFace(std::move(face)));
  button->setPosition(x, Art::kControlY);
  return button;
}

void giftIcon(Graphics& g, double cx, double cy, bool grey) {
  // The shift by 1 evens out the gift's taller top: with r = 8 it then reaches from cy - 9 to cy +
  // 9.
  drawGift(g, cx, cy + 1, 8, grey ? 0xBBBBBB : Palette::kCream,
           grey ? 0x888888 : Palette::kWineLight);
}

void followIcon(Graphics& g, double cx, double cy, bool grey) {
  const std::uint32_t c = grey ? 0xBBBBBB : Palette::kWhite;
  Icons::person(g, {cx - 10, cy - 11, 16, 22}, c);
  Icons::plus(g, cx + 7, cy - 4, 10, 3.5, grey ? 0xDDDDDD : Palette::kGoldLight);
}

void acceptIcon(Graphics& g, double cx, double cy, bool grey) {
  Icons::coin(g, cx, cy, 10, grey ? 0xBBBBBB : Palette::kGold,
              grey ? 0x777777 : Palette::kGoldDark);
}

// A mark that replaces a control once it was used: a check and a caption on a dark pill.
Node::Ptr mark(const char* name, const char* caption, double x) {
  const double h = Art::kControlHeight;
  auto node = Node::create(name);
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  Graphics& g = node->graphics();
  g.beginFill(0x000000, 0.3);
  g.drawRoundRect(0, 0, kMarkWidth, h, h / 2);
  g.endFill();
  g.lineStyle(1.5, Palette::kGreen, 0.9);
  // Inset by half the line's width, so the stroke stays inside the pill's 88 x 38 outline.
  g.drawRoundRect(0.75, 0.75, kMarkWidth - 1.5, h - 1.5, h / 2);
  g.noLineStyle();
  BarPieces::drawCheck(g, 18, h / 2, 10);
  node->addChild(Label::make({}, caption, {15, 0xB8F5CB, true, TextAlign::Center}, {30, 0, 54, h}));
  node->setPosition(x, Art::kControlY);
  return node;
}

// Takes over the picture and puts it on a framed felt. A null picture gives an empty cell instead
// of failing.
Node::Ptr cell(Node::Ptr picture) {
  const TierLook& look = TierLook::royal();
  auto node = Node::create();
  node->setMouseEnabled(false);
  Graphics& g = node->graphics();
  g.beginGradientFill(Gradient::linear({0, 0}, {0, kCellHeight},
                                       {{0, look.metalLight, 1}, {1, look.metalDark, 1}}));
  g.drawRoundRect(0, 0, kCellWidth, kCellHeight, 22);
  g.endFill();
  g.beginGradientFill(Gradient::radial({kCellWidth / 2, kCellHeight * 0.42}, 100,
                                       {{0, look.feltTop, 1}, {1, look.feltBottom, 1}}));
  g.drawRoundRect(7, 7, kCellWidth - 14, kCellHeight - 14, 16);
  g.endFill();
  if (picture) {
    node->addChild(std::move(picture));
  }
  return node;
}

Node::Ptr jackpotPicture() {
  auto node = Node::create("jackpotCrown");
  Graphics& g = node->graphics();
  g.beginGradientFill(
      Gradient::radial({77, 80}, 70, {{0, Palette::kGoldLight, 0.55}, {1, Palette::kGold, 0}}));
  // The glow fades to nothing at radius 70, exactly where the felt begins at the left and right (7
  // and 147), so it does not spill over the frame.
  g.drawCircle(77, 80, 70);
  g.endFill();
  BarPieces::drawCrown(g, 77, 84, 52, Tier::Royal);
  Icons::star(g, 30, 34, 14, 5, Palette::kCream);
  Icons::star(g, 126, 40, 11, 4, Palette::kCream);
  Icons::star(g, 118, 128, 9, 3.5, Palette::kGoldLight);
  return node;
}

runtime::Clip::Ptr slotIcon() {
  auto clip = runtime::Clip::create("slotIcon");
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  const TierLook& look = TierLook::royal();
  for (int n = 1; n <= Art::kSlotIconSymbolFrames; ++n) {
    runtime::Frame frame;
    // Symbols wrap round after the last id: with seven of them, frame 7 shows id 6, frame 8 shows
    // id 0 again and frame 9 id 1. Every frame gets a cell of its own.
    frame.children.push_back(
        runtime::ChildState{cell(SymbolIcons::make((n - 1) % SymbolIcons::COUNT, look))});
    clip->addFrame(std::move(frame));
  }
  runtime::Frame jackpot;
  // This frame follows the numbered ones and is meant to be reached by its label, so changing
  // kSlotIconSymbolFrames does not disturb it.
  jackpot.label = Art::kJackpotLabel;
  jackpot.children.push_back(runtime::ChildState{cell(jackpotPicture())});
  clip->addFrame(std::move(jackpot));
  clip->gotoAndStop(1);
  clip->setScale(Art::kSlotIconScale);
  clip->setPosition(Art::kSlotIconX, 6);
  return clip;
}

Node::Ptr background() {
  auto node = Node::create("background");
  Graphics& g = node->graphics();
  g.beginGradientFill(
      Gradient::linear({0, 0}, {0, Art::kHeight}, {{0, 0x3A0C18, 1}, {1, 0x2A0812, 1}}));
  g.drawRect(0, 0, Art::kWidth, Art::kHeight);
  g.endFill();
  return node;
}

Node::Ptr line() {
  auto node = Node::create("line");
  node->setMouseEnabled(false);
  Graphics& g = node->graphics();
  g.beginFill(Palette::kGoldDark, 0.75);
  g.drawRect(0, 0, Art::kWidth, Art::kLineHeight);
  g.endFill();
  // The strip is drawn at y 0 and placed through the node's y, so it can be moved without drawing
  // it again. Here it covers the row's last 2 units, 62 to 64.
  node->setY(Art::kHeight - Art::kLineHeight);
  return node;
}

runtime::TextField::Ptr text(const char* name, double size, std::uint32_t colour, double y,
                             bool wrap) {
  auto field = runtime::TextField::create(name);
  field->setDefaultTextFormat(Label::format({size, colour, false, TextAlign::Left}));
  field->setSelectable(false);
  field->setMouseEnabled(false);
  // Before the auto-size: without wrapping it would shrink the box to the (empty) text.
  field->setWordWrap(wrap);
  field->setAutoSize(runtime::TextAutoSize::Left);
  field->setBoxWidth(Art::kDescriptionWidth);
  field->setPosition(Art::kDescriptionX, y);
  return field;
}

}  // namespace

Node::Ptr FriendFeedRowArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(background());
  root->addChild(line());

  auto avatar = AvatarArt::makePlaced(library, kAvatarSize);
  avatar->setName("avatar");
  avatar->setPosition(10, 6);
  root->addChild(avatar);

  auto description = text("description", 15, Palette::kCream, kDescriptionY, true);
  root->addChild(description);
  // The age is placed from the description's height as it is now, still without text. A longer
  // description does not push it down by itself; its y has to be set again after the text is
  // filled in.
  auto time = text("time", 12, 0xC9A9A0, kDescriptionY + description->height() + 5, false);
  root->addChild(time);

  // The icon covers about 730 to 778, inside the column the gift button takes (690 to 778), so an
  // entry can show one or the other but not both. The description ends at 726, just before it.
  root->addChild(slotIcon());

  const PanelStyle green = BarPieces::greenButton();
  const PanelStyle blue = Panel::social();
  const PanelStyle gold{Palette::kGoldLight, Palette::kGoldDark, Palette::kCream, 3, 19, 0.3, 1};
  // Gift, spare send button and both marks share kActionX and one width, so swapping one for
  // another does not shift the layout. The accept button ends at 778 like them, the follow button
  // at 776. The send-back button ends at 664, which leaves room for the accept button at 674
  // beside it.
  root->addChild(control(library, "sendGiftButton", "GIFT", kMarkWidth, green, giftIcon, kActionX));
  root->addChild(
      control(library, "sendBackButton", "SEND BACK", 116, green, giftIcon, kSendBackX, 12));
  root->addChild(
      control(library, "followButton", "FOLLOW", 100, blue, followIcon, kAcceptX + 2, 12));
  root->addChild(control(library, "acceptButton", "ACCEPT", 104, gold, acceptIcon, kAcceptX, 12));
  auto send = control(library, "sendButton", "SEND", kMarkWidth, green, giftIcon, kActionX);
  send->setVisible(false);
  root->addChild(send);
  root->addChild(mark("sentStatus", "SENT", kActionX));
  root->addChild(mark("doneStatus", "DONE", kActionX));

  // Stands 6 units in from the top and right edges, from 782 to 810, clear of the column that ends
  // at 778.
  auto remove = BarPieces::closeButton(library, kWidth - kDeleteSize - 6, 6, kDeleteSize);
  remove->setName("deleteButton");
  root->addChild(remove);
  return root;
}

}  // namespace quintara::art
