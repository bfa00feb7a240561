#include "art/gift/GiftScreenArt.h"

#include "art/gift/GiftDrawing.h"
#include "art/gift/GiftTimeline.h"
#include "runtime/Clip.h"

namespace quintara::art {

namespace {

using runtime::Graphics;
using runtime::Rect;

// The felt table both screens stand on.
runtime::Node::Ptr table() {
  return GiftDrawing::shape("background", [](Graphics& g) {
    GiftDrawing::panel(g, {0, 0, GiftScreenArt::kWidth, GiftScreenArt::kHeight},
                       GiftColours::kFeltLight, GiftColours::kFeltDark, GiftColours::kBronze, 5, 18,
                       0.1);
    // A light in the middle of the table, kept inside it so the screen measures the game area.
    g.beginGradientFill(
        runtime::Gradient::radial({GiftScreenArt::kWidth / 2, GiftScreenArt::kHeight / 2}, 420,
                                  {runtime::GradientStop{0, GiftColours::kRibbonLight, 0.18},
                                   runtime::GradientStop{1, GiftColours::kRibbonLight, 0}}));
    g.drawRoundRect(5, 5, GiftScreenArt::kWidth - 10, GiftScreenArt::kHeight - 10, 13);
    g.endFill();
  });
}

// "Touch anywhere to start", blinking slowly.
runtime::Node::Ptr blinkingPrompt() {
  auto clip = runtime::Clip::create("touchToStart");
  auto text = GiftDrawing::shadowedLabel("prompt", "TOUCH ANYWHERE TO START",
                                         {24, GiftColours::kGoldLight}, {180, 404, 600, 44});
  GiftTimeline timeline({text});
  timeline.segment({GiftTimeline::hold(Pose::at(0, 0), 30)});
  timeline.segment(
      {GiftTimeline::join(GiftTimeline::move(Pose::at(0, 0), Pose::at(0, 0, 1, 0.35), 15),
                          GiftTimeline::move(Pose::at(0, 0, 1, 0.35), Pose::at(0, 0), 15))});
  timeline.build(*clip);
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  return clip;
}

}  // namespace

runtime::Node::Ptr GiftScreenArt::makeStartScreen(runtime::SymbolLibrary& library) {
  auto screen = library.make<runtime::Node>("GiftStartScreen");
  screen->addChild(table());
  screen->addChild(GiftDrawing::shadowedLabel("title", "GIFT PICK BONUS", {52, GiftColours::kGold},
                                              {80, 28, 800, 80}));
  screen->addChild(GiftDrawing::shape("gifts", [](Graphics& g) {
    GiftDrawing::glow(g, 480, 205, 170, GiftColours::kGoldLight, 0.35);
    GiftDrawing::giftBox(g, {300, 160, 110, 100});
    GiftDrawing::giftBox(g, {415, 130, 130, 130});
    GiftDrawing::giftBox(g, {550, 160, 110, 100});
    GiftDrawing::star(g, 280, 150, 12, 5, GiftColours::kGoldLight);
    GiftDrawing::star(g, 690, 170, 10, 4, GiftColours::kGoldLight);
    GiftDrawing::star(g, 560, 118, 8, 3, GiftColours::kCream);
  }));
  auto message = runtime::TextField::create("_multiplierDisplay");
  message->setDefaultTextFormat(GiftDrawing::format({26, GiftColours::kCream}));
  message->setSelectable(false);
  message->setMouseEnabled(false);
  message->setWordWrap(true);
  message->setBoxSize(800, 80);
  message->setPosition(80, 292);
  screen->addChild(message);
  screen->addChild(GiftDrawing::label(
      "rules", "Pick 10 gifts: keys raise the multiplier, luck gifts hide a big prize",
      {18, GiftColours::kRibbonLight, false}, {80, 362, 800, 36}));
  screen->addChild(blinkingPrompt());
  return screen;
}

runtime::Node::Ptr GiftScreenArt::makeGameplayScreen(runtime::SymbolLibrary& library) {
  auto screen = library.make<runtime::Node>("GiftGameplayScreen");
  screen->addChild(table());
  // The side panel with the game's two counters.
  screen->addChild(GiftDrawing::shape("sidePanel", [](Graphics& g) {
    GiftDrawing::panel(g, {14, 15, 193, 450}, GiftColours::kWine, GiftColours::kInk,
                       GiftColours::kBronze, 4, 16);
    GiftDrawing::panel(g, {30, 88, 161, 84}, GiftColours::kInk, GiftColours::kWine,
                       GiftColours::kGoldDark, 2, 12, 0);
    GiftDrawing::panel(g, {30, 252, 161, 84}, GiftColours::kInk, GiftColours::kWine,
                       GiftColours::kGoldDark, 2, 12, 0);
    GiftDrawing::giftBox(g, {78, 372, 64, 60});
  }));
  screen->addChild(GiftDrawing::label("multiplierCaption", "MULTIPLIER",
                                      {20, GiftColours::kGoldLight}, {20, 40, 181, 40}));
  screen->addChild(
      GiftDrawing::label("_multiplierDisplay", "1X", {50, GiftColours::kGold}, {20, 92, 181, 76}));
  screen->addChild(GiftDrawing::label("picksCaption", "PICKS LEFT", {20, GiftColours::kGoldLight},
                                      {20, 204, 181, 40}));
  screen->addChild(
      GiftDrawing::label("_picksDisplay", "10", {50, GiftColours::kCream}, {20, 256, 181, 76}));
  // The board's background under the gift area.
  screen->addChild(GiftDrawing::shape("board", [](Graphics& g) {
    GiftDrawing::panel(g, {kGiftAreaX - 8, kGiftAreaY - 8, kGiftAreaWidth + 6, kGiftAreaHeight + 2},
                       GiftColours::kFeltDark, 0x082716, GiftColours::kBronzeDark, 3, 16, 0.06);
  }));
  return screen;
}

}  // namespace quintara::art
