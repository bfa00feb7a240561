/*
 * Lays out a friend's row from left to right: avatar, name over balance, and the online state. It
 * only builds and places the parts; the name is left empty, and both state marks are added visible
 * on the same spot. The code that fills the row therefore has to set the texts and hide one of the
 * marks.
 */
#include "art/social/FriendRowArt.h"

#include "art/bars/BarPieces.h"
#include "art/frame/AvatarArt.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Graphics.h"
#include "runtime/TextField.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Graphics;
using runtime::Node;
using runtime::TextAlign;

namespace {

using Art = FriendRowArt;

// Left edges of the text column and of the state marks; the name's width is worked out from the
// two.
constexpr double kTextX = 84;
constexpr double kStatusX = 664;

// Drawn 3 units short at the top and bottom, so rows stacked kHeight apart show a gap of 6 between
// them.
Node::Ptr rowBackground() {
  auto node = Node::create();
  Graphics& g = node->graphics();
  g.beginGradientFill(
      Gradient::linear({0, 0}, {0, Art::kHeight}, {{0, 0x3A0C18, 1}, {1, 0x240610, 1}}));
  g.drawRoundRect(2, 3, Art::kWidth - 4, Art::kHeight - 6, 12);
  g.endFill();
  g.lineStyle(1, Palette::kGoldDark, 0.7);
  g.drawRoundRect(2, 3, Art::kWidth - 4, Art::kHeight - 6, 12);
  g.noLineStyle();
  return node;
}

Node::Ptr status(const char* name, const char* text, std::uint32_t light, std::uint32_t colour) {
  auto mark = Node::create(name);
  mark->setMouseEnabled(false);
  mark->setMouseChildren(false);
  Graphics& g = mark->graphics();
  g.beginFill(0x000000, 0.35);
  g.drawRoundRect(0, 0, 136, 34, 17);
  g.endFill();
  // The gradient's centre lies a little up and left of the lamp's own (18, 17), which makes the
  // light look round.
  g.beginGradientFill(
      Gradient::radial({17, 14}, 10, {{0, Palette::lighter(light, 0.6), 1}, {1, light, 1}}));
  g.drawCircle(18, 17, 8);
  g.endFill();
  g.lineStyle(1.5, Palette::darker(light, 0.4), 1);
  g.drawCircle(18, 17, 8);
  g.noLineStyle();
  mark->addChild(Label::make({}, text, {17, colour, true, TextAlign::Left}, {34, 0, 100, 34}));
  // Centred in the row: (72 - 34) / 2 = 19 from the top. The pill ends at 800, 16 units before the
  // row's right edge.
  mark->setPosition(kStatusX, (Art::kHeight - 34) / 2);
  return mark;
}

}  // namespace

Node::Ptr FriendRowArt::make(runtime::SymbolLibrary& library) {
  auto root = Node::create();
  root->addChild(rowBackground());

  auto avatar = AvatarArt::makePlaced(library, kAvatarSize);
  avatar->setName("avatar");
  avatar->setPosition(12, (kHeight - kAvatarSize) / 2);
  root->addChild(avatar);

  auto name = runtime::TextField::create("displayName");
  name->setDefaultTextFormat(Label::format({20, Palette::kCream, true, TextAlign::Left}));
  name->setSelectable(false);
  name->setMouseEnabled(false);
  // 664 - 84 - 16 = 564 wide, so a long name's box ends 16 units before the marks.
  name->setBoxSize(kStatusX - kTextX - 16, 30);
  name->setPosition(kTextX, 7);
  root->addChild(name);

  auto chip = Node::create("chipIcon");
  // Drawn around the node's origin, so the position below is the chip's centre. Its y of 51 is
  // also the middle of the balance's box, 38 to 64.
  BarPieces::drawChip(chip->graphics(), 0, 0, 10);
  chip->setMouseEnabled(false);
  chip->setPosition(kTextX + 12, 51);
  root->addChild(chip);

  auto money = runtime::TextField::create("money");
  money->setDefaultTextFormat(Label::format({17, Palette::kGoldLight, true, TextAlign::Left}));
  money->setSelectable(false);
  money->setMouseEnabled(false);
  money->setBoxSize(300, 26);
  money->setPosition(kTextX + 28, 38);
  // A friend without chips keeps this.
  money->setText("0");
  root->addChild(money);

  root->addChild(status("onlineStatus", "Online", 0x45E07A, 0xB8F5CB));
  root->addChild(status("offlineStatus", "Offline", 0x8A8A8A, 0xC8C0BC));
  return root;
}

}  // namespace quintara::art
