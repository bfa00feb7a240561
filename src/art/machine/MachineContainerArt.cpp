/*
 * Assembles the machine's content as one node tree and registers it under a single symbol name.
 * The registered factory runs machineContainer, which calls the small builders above it and adds
 * their nodes from back to front. The builders share no state, only the constants of
 * MachineGeometry, so the children are placed in the frame's own units. The order of the addChild
 * calls decides what lies over what.
 */
#include "art/machine/MachineContainerArt.h"

#include "art/effects/CoinBurstArt.h"
#include "art/machine/MachineFrameArt.h"
#include "art/machine/MachineGeometry.h"
#include "art/machine/PayLineArt.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Palette.h"
#include "art/toolkit/Panel.h"
#include "runtime/Clip.h"
#include "runtime/Graphics.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

namespace {

using runtime::Clip;
using runtime::Node;
using runtime::TextAutoSize;
using G = MachineGeometry;

// 479, half of the 958-wide frame. The amount plates and the coin burst are centred on it, not on
// kEffectX, which is 480.
constexpr double kCentreX = G::kFrameWidth / 2;

// The three frames are all drawn here, up front, so showing another tier later is only a change of
// frame.
Clip::Ptr tierFrames() {
  auto clip = Clip::create("background");
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  clip->addFrame({"commoner", {runtime::ChildState{MachineFrameArt::make(Tier::Commoner)}}});
  clip->addFrame({"noble", {runtime::ChildState{MachineFrameArt::make(Tier::Noble)}}});
  clip->addFrame({"royal", {runtime::ChildState{MachineFrameArt::make(Tier::Royal)}}});
  // Without this the clip would run through the three tiers like an animation.
  clip->stop();
  return clip;
}

// On the left pillar, above the pay-line badges, so that it hides none of the reels' cells.
Node::Ptr freeSpinCounter() {
  auto node = Node::create("countFreeSpinIcon");
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  node->setPosition(G::kCounterLeft, G::kCounterTop);
  const double w = G::kCounterWidth;
  const double h = G::kCounterHeight;
  PanelStyle style = Panel::frame();
  style.alpha = 0.95;
  style.radius = 10;
  style.borderWidth = 2;
  Panel::draw(node->graphics(), {0, 0, w, h}, style);
  LabelStyle caption;
  caption.size = 10;
  caption.colour = Palette::kGoldLight;
  node->addChild(Label::make("freeSpinLabel", "FREE", caption, {0, 3, w, 13}));
  node->addChild(Label::make("freeSpinLabel2", "SPINS", caption, {0, 14, w, 13}));
  LabelStyle number;
  number.size = 22;
  number.colour = Palette::kCream;
  // The number gets the rest of the plate: from y 25 with a height of 56 - 27 = 29 it ends at 54,
  // two units above the bottom edge.
  node->addChild(Label::make("freeSpinNumber", "0", number, {0, 25, w, h - 27}));
  return node;
}

// An amount shown under a big display: a dark plate and a counted text that stays centred.
Node::Ptr amount(std::string name, std::uint32_t border, std::uint32_t text) {
  constexpr double kWidth = 460;
  constexpr double kHeight = 78;
  constexpr double kTop = 308;
  auto node = Node::create(std::move(name));
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  PanelStyle plate{0x2A1A08, Palette::kInk, border, 3, 22, 0.18, 0.82};
  // The plate covers x 249 to 709 and y 308 to 386, so it lies across the upper half of the bottom
  // row, which starts at 1 + 2 * 157 = 315.
  Panel::draw(node->graphics(), {kCentreX - kWidth / 2, kTop, kWidth, kHeight}, plate);
  LabelStyle style;
  style.size = 50;
  style.colour = text;
  auto field =
      Label::make("moneyTxt", "0", style, {kCentreX - kWidth / 2 + 10, kTop, kWidth - 20, kHeight});
  field->setAutoSize(TextAutoSize::Center);
  node->addChild(field);
  return node;
}

Node::Ptr machineContainer() {
  auto root = Node::create();
  root->addChild(tierFrames());
  root->addChild(PayLineArt::makeAll());
  root->addChild(freeSpinCounter());
  // Both amounts use the same rectangle and differ in name and border colour; the jackpot one is
  // added later and so lies in front.
  root->addChild(amount("moneyTextEffect", Palette::kGold, Palette::kGoldLight));
  root->addChild(amount("jackpotMoneyTextEffect", Palette::tier(Tier::Royal).accentLight,
                        Palette::kGoldLight));
  // The coin burst of the effects' art, thrown up from below the middle of the reels.
  auto coins = CoinBurstArt::make();
  coins->setName("moneyEffect");
  // 236 + 150 = 386, which is also the bottom edge of the amount plates.
  coins->setPosition(kCentreX, G::kEffectY + 150);
  // Stopped so that the burst does not play as soon as the container is shown.
  coins->stop();
  root->addChild(coins);
  return root;
}

}  // namespace

void registerMachineContainerArt(runtime::SymbolLibrary& library) {
  // The name is a string_view, which does not convert to std::string by itself. Each run of the
  // factory builds a new tree, so two containers share no nodes.
  library.registerSymbol(std::string(MachineContainerSymbols::kMachineContainer),
                         [](runtime::SymbolLibrary&) { return machineContainer(); });
}

}  // namespace quintara::art
