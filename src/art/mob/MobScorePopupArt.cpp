/*
 * Builds the end-of-round popup as a tree of nodes around its own origin. Children are added back
 * to front: the shadowed panel, the ribbon and its title, then the message, two score rows, the
 * reward and the closing prompt. Both rows come from one helper, which forms its field names from
 * a short infix.
 */
#include "art/mob/MobScorePopupArt.h"

#include <string>

#include "art/mob/MobArtKit.h"
#include "art/mob/MobFigureArt.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Rect;

namespace {

constexpr std::uint32_t kInkTeal = 0x082F3C;

// The infix goes into three field names: "Mob" gives "_numMobDisplay", "_betPerMobDisplay" and
// "_totalMobChipDisplay". y is the row's middle, so each 36-high box starts at y - 18.
void addRow(runtime::Node& popup, MobKind kind, double y, const std::string& infix) {
  auto icon = MobFigureArt::figure(kind);
  icon->setScale(0.42);
  icon->setPosition(-232, y + 24);
  icon->setMouseEnabled(false);
  popup.addChild(icon);
  const LabelStyle value{26, kInkTeal};
  popup.addChild(MobArtKit::field("_num" + infix + "Display", value, {-200, y - 18, 76, 36}));
  popup.addChild(Label::make({}, "x", {22, 0x92291E}, {-126, y - 18, 30, 36}));
  popup.addChild(MobArtKit::field("_betPer" + infix + "Display", value, {-98, y - 18, 128, 36}));
  popup.addChild(Label::make({}, "=", {22, 0x92291E}, {32, y - 18, 30, 36}));
  popup.addChild(MobArtKit::field("_total" + infix + "ChipDisplay", value, {64, y - 18, 170, 36}));
  auto chip = runtime::Node::create();
  Icons::coin(chip->graphics(), 0, 0, 15);
  chip->setPosition(252, y);
  chip->setMouseEnabled(false);
  popup.addChild(chip);
}

}  // namespace

runtime::Node::Ptr MobScorePopupArt::make(runtime::SymbolLibrary& library) {
  auto popup = library.make<runtime::Node>("ScorePopup");
  const TierColours& c = Palette::tier(Tier::Commoner);
  const Rect panel{-kWidth / 2, -kHeight / 2, kWidth, kHeight};

  auto back = runtime::Node::create("panel");
  runtime::Graphics& g = back->graphics();
  g.beginFill(0x000000, 0.35);
  // The shadow lies 8 right of and 12 below the panel and must be drawn first, so that the panel
  // leaves only its right and lower rim showing.
  g.drawRoundRect(panel.x + 8, panel.y + 12, panel.width, panel.height, 28);
  g.endFill();
  Panel::draw(g, panel, {0xFFF8E6, 0xE9D4A6, c.metal, 6, 28, 0.35, 1});
  g.lineStyle(2, c.metal, 0.5);
  // This rule parts the rows from the reward: the second row's boxes end at 34, and the reward
  // field starts at 90.
  g.moveTo(-240, 78);
  g.lineTo(240, 78);
  g.noLineStyle();
  popup->addChild(back);

  // The ribbon over the top edge.
  auto ribbon = Panel::make("ribbon", {-170, panel.y - 26, 340, 56}, Panel::accent(Tier::Commoner));
  // The ribbon spans -216 to -160, across the panel's top edge at -190, and ends 20 above the
  // message field.
  ribbon->setMouseEnabled(false);
  popup->addChild(ribbon);
  popup->addChild(
      Label::shadowed({}, "TIME'S UP!", {28, Palette::kWhite}, {-170, panel.y - 26, 340, 56}, 2));

  popup->addChild(MobArtKit::field("_messageDisplay", {28, kInkTeal}, {-270, -140, 540, 44}));
  addRow(*popup, MobKind::Ordinary, -58, "Mob");
  addRow(*popup, MobKind::Special, 16, "SpecialMob");
  popup->addChild(MobArtKit::field("_rewardDisplay", {28, kInkTeal}, {-270, 90, 540, 44}));
  popup->addChild(MobArtKit::field("_touchToContinue", {18, c.accentDark}, {-200, 146, 400, 28},
                                   "Touch to continue"));
  return popup;
}

}  // namespace quintara::art
