/*
 * Lays out the gift game's start and gameplay screens in game area coordinates, with the origin at
 * the top left corner. Both begin with the same felt table, and later children are drawn over
 * earlier ones, so the order of the addChild calls is the stacking order. Figures that never
 * change are drawn once into shapes, while texts are separate named children. The one animation
 * here is the start screen's prompt, a clip built with GiftTimeline.
 */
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
    // The whole game area takes presses ("touch anywhere"), the table or not.
    g.beginFill(GiftColours::kInk, 0);
    // Fully transparent, so nothing shows beside the table, which covers only x 43 to 917 of the
    // 960.
    g.drawRect(0, 0, GiftScreenArt::kWidth, GiftScreenArt::kHeight);
    g.endFill();
    constexpr double x = GiftScreenArt::kTableX;
    constexpr double w = GiftScreenArt::kTableWidth;
    GiftDrawing::panel(g, {x, 0, w, GiftScreenArt::kHeight}, GiftColours::kFeltLight,
                       GiftColours::kFeltDark, GiftColours::kBronze, 5, 18, 0.1);
    // A light in the middle of the table, kept inside it.
    g.beginGradientFill(
        runtime::Gradient::radial({GiftScreenArt::kWidth / 2, GiftScreenArt::kHeight / 2}, 420,
                                  {runtime::GradientStop{0, GiftColours::kRibbonLight, 0.18},
                                   runtime::GradientStop{1, GiftColours::kRibbonLight, 0}}));
    // Inset by the table's border width of 5, with the corner radius reduced to match (18 - 5 =
    // 13). The light's radius of 420 is more than half the height, so this shape is what cuts it
    // off above and below.
    g.drawRoundRect(x + 5, 5, w - 10, GiftScreenArt::kHeight - 10, 13);
    g.endFill();
  });
}

// "Touch anywhere to start", blinking slowly.
runtime::Node::Ptr blinkingPrompt() {
  auto clip = runtime::Clip::create("touchToStart");
  auto text = GiftDrawing::shadowedLabel("prompt", "TOUCH ANYWHERE TO START",
                                         {24, GiftColours::kGoldLight}, {180, 404, 600, 44});
  // One loop is 60 frames: 30 at full opacity, 15 fading to 0.35 and 15 back. No stop is set, so
  // the clip keeps playing. Only opacity changes, and that runs linearly whatever the easing.
  GiftTimeline timeline({text});
  timeline.segment({GiftTimeline::hold(Pose::at(0, 0), 30)});
  timeline.segment(
      {GiftTimeline::join(GiftTimeline::move(Pose::at(0, 0), Pose::at(0, 0, 1, 0.35), 15),
                          GiftTimeline::move(Pose::at(0, 0, 1, 0.35), Pose::at(0, 0), 15))});
  timeline.build(*clip);
  // Both switches are needed: the first covers the clip itself, the second the label inside it.
  // Presses on the prompt are thus not caught by it.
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
    // The glow comes first so that it lies behind the boxes. They all stand on y 260 (160 + 100
    // and 130 + 130), 5 apart, and the row from 300 to 660 is centred on x 480, the middle of the
    // screen.
    GiftDrawing::glow(g, 480, 205, 170, GiftColours::kGoldLight, 0.35);
    GiftDrawing::giftBox(g, {300, 160, 110, 100});
    GiftDrawing::giftBox(g, {415, 130, 130, 130});
    GiftDrawing::giftBox(g, {550, 160, 110, 100});
    GiftDrawing::star(g, 280, 150, 12, 5, GiftColours::kGoldLight);
    GiftDrawing::star(g, 690, 170, 10, 4, GiftColours::kGoldLight);
    GiftDrawing::star(g, 560, 118, 8, 3, GiftColours::kCream);
  }));
  // Made by hand because GiftDrawing::label gives a single line, while this message may wrap
  // within its 800 x 80 box. The default format is set here so that text assigned later takes it
  // on.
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
  // The side panel with the game's two counters, between the table's edge and the board with
  // the same margins as the board's on the right.
  constexpr double kPanelX = kTableX + kMargin;
  // With kPanelX at 43 + 8 = 51 this gives 213 - 4 - 51 = 158, so the panel ends at x 209, half a
  // margin short of the board. Being constexpr, these values can be used in the lambda below
  // without a capture.
  constexpr double kPanelW = kBoardX - kMargin / 2 - kPanelX;
  constexpr double kInset = 14;
  screen->addChild(GiftDrawing::shape("sidePanel", [](Graphics& g) {
    GiftDrawing::panel(g, {kPanelX, kBoardY, kPanelW, kBoardHeight}, GiftColours::kWine,
                       GiftColours::kInk, GiftColours::kBronze, 4, 16);
    // The two counter boxes run the panel's gradient the other way round and have no gloss. Their
    // centres, y 130 and 294, are also those of the two number labels below, so a box and its
    // number must be moved together.
    GiftDrawing::panel(g, {kPanelX + kInset, 88, kPanelW - 2 * kInset, 84}, GiftColours::kInk,
                       GiftColours::kWine, GiftColours::kGoldDark, 2, 12, 0);
    GiftDrawing::panel(g, {kPanelX + kInset, 252, kPanelW - 2 * kInset, 84}, GiftColours::kInk,
                       GiftColours::kWine, GiftColours::kGoldDark, 2, 12, 0);
    GiftDrawing::giftBox(g, {kPanelX + kPanelW / 2 - 32, 372, 64, 60});
  }));
  // Only x and width are used, as the column shared by the four labels; each one gives its own y
  // and height.
  const Rect text{kPanelX + 4, 0, kPanelW - 8, 0};
  screen->addChild(GiftDrawing::label("multiplierCaption", "MULTIPLIER",
                                      {20, GiftColours::kGoldLight}, {text.x, 40, text.width, 40}));
  screen->addChild(GiftDrawing::label("_multiplierDisplay", "1X", {50, GiftColours::kGold},
                                      {text.x, 92, text.width, 76}));
  screen->addChild(GiftDrawing::label("picksCaption", "PICKS LEFT", {20, GiftColours::kGoldLight},
                                      {text.x, 204, text.width, 40}));
  screen->addChild(GiftDrawing::label("_picksDisplay", "10", {50, GiftColours::kCream},
                                      {text.x, 256, text.width, 76}));
  // The board's background round the tiles, with a margin on every side so that no tile covers
  // its border.
  screen->addChild(GiftDrawing::shape("board", [](Graphics& g) {
    // The board starts at (213, 7) and its 3 wide border is drawn inwards, which leaves 5 clear
    // before the first tile's corner at (221, 15).
    GiftDrawing::panel(g, {kBoardX, kBoardY, kBoardWidth, kBoardHeight}, GiftColours::kFeltDark,
                       0x082716, GiftColours::kBronzeDark, 3, 16, 0.06);
  }));
  return screen;
}

}  // namespace quintara::art
