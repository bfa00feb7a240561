#include "art/gift/GiftPopupArt.h"

#include <string>

#include "art/bars/StretchShape.h"
#include "art/gift/GiftDrawing.h"
#include "art/gift/GiftTimeline.h"
#include "runtime/Clip.h"

namespace quintara::art {

namespace {

using runtime::Graphics;
using runtime::Rect;

// An amount plate centred on the sprite's origin, whatever the amount: "bg", which the code
// widens to the text (from the origin, as it places it there), is drawn round the origin and keeps
// its round ends when widened; "moneyDisplay" keeps its centre there as it fits the text.
runtime::Node::Ptr moneySprite(const std::string& name, std::uint32_t top, std::uint32_t bottom,
                               std::uint32_t text) {
  constexpr double w = GiftPopupArt::kMoneyBgWidth;
  constexpr double h = GiftPopupArt::kMoneyBgHeight;
  auto sprite = runtime::Node::create(name);
  sprite->setMouseChildren(false);
  sprite->addChild(
      StretchShape::create("bg", {-w / 2, 0, w, h}, [top, bottom](Graphics& g, const Rect& area) {
        GiftDrawing::panel(g, area, top, bottom, GiftColours::kGoldDark, 2, 8, 0.25);
      }));
  auto display = GiftDrawing::label("moneyDisplay", "0", {16, text, true}, {-w / 2, 0, w, h});
  display->setAutoSize(runtime::TextAutoSize::Center);
  sprite->addChild(display);
  return sprite;
}

// A special gift of the luck popup: a wrapped box with a question mark, and a glow that shows
// when it is chosen.
runtime::Clip::Ptr special(int n) {
  auto clip = runtime::Clip::create("_giftSpecial" + std::to_string(n));
  auto glow = GiftDrawing::shape(
      "glow", [](Graphics& g) { GiftDrawing::glow(g, 0, 0, 62, GiftColours::kGoldLight, 0.9); });
  auto box = GiftDrawing::shape("box", [](Graphics& g) {
    GiftDrawing::giftBox(g, {-45, -45, 90, 88});
  });
  // The question mark goes once the gift is revealed, so that its amount shows alone on it.
  auto mark =
      GiftDrawing::shadowedLabel("mark", "?", {34, GiftColours::kGoldLight}, {-30, -10, 60, 50});
  GiftTimeline timeline({glow, box, mark});
  const int idle = timeline.segment({{Pose::hidden()}, {Pose::at(0, 0)}, {Pose::at(0, 0)}});
  timeline.stopAt(idle);
  const int zoom = timeline.segment(
      {GiftTimeline::join(GiftTimeline::move(Pose::at(0, 0, 0.5, 0), Pose::at(0, 0, 1.25, 1), 8),
                          GiftTimeline::move(Pose::at(0, 0, 1.25, 1), Pose::at(0, 0, 1.1, 0.8), 6)),
       GiftTimeline::join(
           GiftTimeline::move(Pose::at(0, 0), Pose::at(0, -6, 1.2, 1), 8, Easing::OutBack),
           GiftTimeline::move(Pose::at(0, -6, 1.2, 1), Pose::at(0, -4, 1.12, 1), 6)),
       {Pose::hidden()}},
      "zoom");
  timeline.stopAt(zoom + 13);
  const int fade =
      timeline.segment({{Pose::hidden()},
                        GiftTimeline::move(Pose::at(0, 0), Pose::at(0, 4, 0.88, 0.55), 10),
                        {Pose::hidden()}},
                       "fade");
  timeline.stopAt(fade + 9);
  timeline.build(*clip);
  return clip;
}

}  // namespace

runtime::Node::Ptr GiftPopupArt::makeMoneyEffect(runtime::SymbolLibrary& library) {
  auto effect = library.make<runtime::Clip>("MoneyEffect");
  auto money = moneySprite("_moneySprite", GiftColours::kFelt, GiftColours::kFeltDark,
                           GiftColours::kGoldLight);
  auto bonus = moneySprite("_moneyBonusSprite", GiftColours::kGoldLight, GiftColours::kGold,
                           GiftColours::kWine);
  effect->setMouseChildren(false);

  const double left = 0;  // the plates are centred on their sprites' origins
  const double top = -kMoneyBgHeight / 2;
  GiftTimeline timeline({money, bonus});
  // The amount before the multiplier rises into place...
  const int rise = 12;
  timeline.segment(
      {GiftTimeline::move(Pose::at(left, top + 16, 1, 0), Pose::at(left, top - 12), rise),
       {Pose::hidden(left, top)}});
  const int turn1 =
      timeline.segment({{Pose::at(left, top - 12)}, {Pose::hidden(left, top)}}, "turn1Finish");
  timeline.stopAt(turn1);
  // ...then, with a multiplier, floats away while the multiplied amount takes its place.
  const int turn = 14;
  timeline.segment(
      {GiftTimeline::move(Pose::at(left, top - 12), Pose::at(left, top - 40, 1, 0), turn),
       GiftTimeline::join(
           GiftTimeline::move(Pose::at(left, top + 10, 1, 0), Pose::at(left, top - 12), 9),
           GiftTimeline::hold(Pose::at(left, top - 12), turn - 9))},
      "turn2");
  const int finish =
      timeline.segment({{Pose::hidden(left, top - 40)}, {Pose::at(left, top - 12)}}, "turn2Finish");
  timeline.stopAt(finish);
  timeline.build(*effect);
  return effect;
}

runtime::Node::Ptr GiftPopupArt::makeLuckPopup(runtime::SymbolLibrary& library) {
  auto popup = library.make<runtime::Node>("LuckPopup");
  // Dims the gift area under the popup.
  popup->addChild(GiftDrawing::shape("overlay", [](Graphics& g) {
    g.beginFill(GiftColours::kInk, 0.55);
    g.drawRoundRect(-345, -225, 690, 450, 14);
    g.endFill();
  }));
  popup->addChild(GiftDrawing::shape("panel", [](Graphics& g) {
    GiftDrawing::panel(g, {-330, -150, 660, 300}, GiftColours::kFelt, GiftColours::kFeltDark,
                       GiftColours::kGold, 4, 22);
    for (const double x : {-300.0, -272.0, 272.0, 300.0}) {
      GiftDrawing::star(g, x, -118, 8, 3.5, GiftColours::kGoldLight, 0.6);
    }
  }));
  popup->addChild(GiftDrawing::shadowedLabel("title", "PICK YOUR LUCK!",
                                             {32, GiftColours::kGoldLight}, {-320, -138, 640, 50}));
  for (int n = 1; n <= 5; ++n) {
    auto gift = special(n);
    gift->setPosition((n - 3) * kSpecialSpacing, 12);
    popup->addChild(gift);
  }
  popup->addChild(GiftDrawing::label("hint", "Touch a gift to reveal your luck",
                                     {18, GiftColours::kCream, false}, {-320, 96, 640, 40}));
  return popup;
}

runtime::Node::Ptr GiftPopupArt::makeTotalWonPopup(runtime::SymbolLibrary& library) {
  auto popup = library.make<runtime::Node>("TotalWonPopup");
  // Covers the whole game area, so a press anywhere continues.
  popup->addChild(GiftDrawing::shape("overlay", [](Graphics& g) {
    g.beginFill(GiftColours::kInk, 0.6);
    g.drawRect(-480, -236, 960, 473);
    g.endFill();
  }));
  popup->addChild(GiftDrawing::shape("panel", [](Graphics& g) {
    GiftDrawing::glow(g, 0, -10, 225, GiftColours::kGoldLight, 0.35);
    GiftDrawing::panel(g, {-260, -140, 520, 280}, GiftColours::kWine, GiftColours::kInk,
                       GiftColours::kGold, 5, 24);
    GiftDrawing::chipStack(g, -195, -88, 24);
    GiftDrawing::chipStack(g, 195, -88, 24);
  }));
  popup->addChild(GiftDrawing::shadowedLabel("title", "TOTAL WON", {40, GiftColours::kGold},
                                             {-200, -125, 400, 60}));
  popup->addChild(
      GiftDrawing::label("_chipDisplay", "0", {56, GiftColours::kCream}, {-240, -50, 480, 90}));
  popup->addChild(GiftDrawing::label("touchToContinue", "Touch to continue",
                                     {20, GiftColours::kGoldLight, false}, {-240, 80, 480, 40}));
  return popup;
}

}  // namespace quintara::art
