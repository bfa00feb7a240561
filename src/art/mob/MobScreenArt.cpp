/*
 * Builds the mob game's two screens, both on the same meadow. The gameplay screen stacks hole
 * markers, an empty container, the time and score plates and a countdown, in that order, so that
 * later layers cover earlier ones. The start screen sets a message plate, instructions, two sample
 * mobs and a start button over the meadow. The hole table is public and also places the markers,
 * so its order fixes their numbers.
 */
#include "art/mob/MobScreenArt.h"

#include <string>

#include "art/mob/HammerArt.h"
#include "art/mob/MobArtKit.h"
#include "art/mob/MobFigureArt.h"
#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Clip.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Rect;

namespace {

constexpr Rect kArea{0, 0, MobScreenArt::kWidth, MobScreenArt::kHeight};

runtime::Node::Ptr backdrop() {
  auto node = runtime::Node::create("background");
  MobArtKit::meadow(node->graphics(), kArea);
  return node;
}

// A dark plate with a small caption above the value field.
runtime::Node::Ptr hudPlate(const Rect& r, std::string_view caption) {
  auto node = runtime::Node::create();
  // The plate is only decoration, so neither it nor its caption takes input.
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  // This is a copy of the shared frame style, so the new radius stays with this plate.
  PanelStyle style = Panel::frame();
  style.radius = 16;
  Panel::draw(node->graphics(), r, style);
  // The caption takes the strip from 4 to 22 below the plate's top; the callers start their value
  // field at 22, right under it.
  node->addChild(Label::make({}, caption, {14, Palette::kGoldLight}, {r.x, r.y + 4, r.width, 18}));
  return node;
}

// Frames are numbered from 1 in the order they are added, so counting n down makes frame f show 4
// - f: frame 1 shows 3 and frame 3 shows 1. Changing the loop's direction would reverse the
// countdown.
runtime::Clip::Ptr countdown() {
  auto clip = runtime::Clip::create("_countDownDisplay");
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  for (int n = 3; n >= 1; --n) {
    auto badge = runtime::Node::create("count" + std::to_string(n));
    runtime::Graphics& g = badge->graphics();
    // The shadow is as large as the coin but shifted by 4 and 8, so it must be drawn before the
    // coin and shows only at the lower right.
    g.beginFill(0x000000, 0.35);
    g.drawCircle(4, 8, 92);
    g.endFill();
    Icons::coin(g, 0, 0, 92);
    badge->addChild(Label::shadowed({}, std::to_string(n), {120, Palette::kWineDark},
                                    {-90, -80, 180, 150}, 4, Palette::kGoldLight));
    runtime::Frame frame;
    runtime::ChildState state;
    state.child = badge;
    frame.children.push_back(state);
    clip->addFrame(std::move(frame));
  }
  // The clip is held on its first frame, the 3, and does not count by itself.
  clip->gotoAndStop(1);
  return clip;
}

}  // namespace

// Holes in a row are 170 apart, and the rows are 104 apart. The middle row is shifted by half a
// step, 85, so its holes fall between those of the other rows: 225 - 85 = 140. Each row is centred
// on x = 480, as 225 + 735 = 960.
const std::array<runtime::Point, MobScreenArt::kHoles>& MobScreenArt::holePositions() {
  // Rows of 4, 5 and 4 holes; the hit areas of neighbouring rows touch a little, as the mobs
  // of a nearer row stand in front of the farther one.
  static constexpr std::array<runtime::Point, kHoles> kHolePositions{{{225, 186},
                                                                      {395, 186},
                                                                      {565, 186},
                                                                      {735, 186},
                                                                      {140, 290},
                                                                      {310, 290},
                                                                      {480, 290},
                                                                      {650, 290},
                                                                      {820, 290},
                                                                      {225, 394},
                                                                      {395, 394},
                                                                      {565, 394},
                                                                      {735, 394}}};
  // The table is static, so the returned reference stays valid after the call.
  return kHolePositions;
}

runtime::Node::Ptr MobScreenArt::makeGameplayScreen(runtime::SymbolLibrary& library) {
  auto screen = library.make<runtime::Node>("MobGameplayScreen");
  screen->addChild(backdrop());

  auto guide = runtime::Node::create("_holeGuide");
  const auto& holes = holePositions();
  // Entry i becomes "hole" i + 1, so entry 0 is "hole1" at (225, 186). The hole is drawn around
  // the marker's own origin, which makes the marker's position the middle of the opening.
  for (std::size_t i = 0; i < holes.size(); ++i) {
    auto marker = runtime::Node::create("hole" + std::to_string(i + 1));
    MobArtKit::hole(marker->graphics(), 0, 0);
    marker->setPosition(holes[i].x, holes[i].y);
    guide->addChild(marker);
  }
  screen->addChild(guide);
  // This layer goes after the holes and before the plates, so its contents are drawn over the
  // openings but under the time, score and countdown. It stays at the screen's origin, so hole
  // positions can be used in it unchanged.
  screen->addChild(runtime::Node::create("_mobContainer"));

  const Rect timePlate{22, 14, 170, 62};
  screen->addChild(hudPlate(timePlate, "TIME"));
  screen->addChild(MobArtKit::field("_timeDisplay", {28, Palette::kCream},
                                    {timePlate.x, timePlate.y + 22, timePlate.width, 38}));
  // It mirrors the time plate: its right edge is at 768 + 170 = 938, which leaves the same 22 to
  // the screen's edge.
  const Rect smashPlate{768, 14, 170, 62};
  screen->addChild(hudPlate(smashPlate, "SMASHED"));
  screen->addChild(MobArtKit::field("_smashDisplay", {28, Palette::kCream},
                                    {smashPlate.x, smashPlate.y + 22, smashPlate.width, 38}));
  screen->addChild(
      Label::shadowed({}, "MOB SMASH", {34, Palette::kGoldLight}, {280, 18, 400, 52}, 3));
  screen->addChild(MobArtKit::field("_debugLabel",
                                    {12, Palette::kCream, false, runtime::TextAlign::Left},
                                    {16, kHeight - 30, 420, 20}));
  auto count = countdown();
  // The badges are drawn around the clip's origin, so placing that at (480, 236.5) centres them.
  count->setPosition(kWidth / 2, kHeight / 2);
  screen->addChild(count);
  return screen;
}

runtime::Node::Ptr MobScreenArt::makeStartScreen(runtime::SymbolLibrary& library) {
  auto screen = library.make<runtime::Node>("MobStartScreen");
  screen->addChild(backdrop());

  screen->addChild(
      Label::shadowed({}, "MOB SMASH!", {64, Palette::kGoldLight}, {180, 18, 600, 86}, 4));
  // A message plate for the award.
  auto plate = runtime::Node::create("messagePlate");
  PanelStyle style = Panel::frame();
  style.alpha = 0.88;
  style.radius = 18;
  // The plate covers x 190 to 770 and y 112 to 198. The award field added after it is inset by 16
  // at the sides and 7 to 8 above and below, to keep its text off the border.
  Panel::draw(plate->graphics(), {190, 112, 580, 86}, style);
  plate->setMouseEnabled(false);
  screen->addChild(plate);
  screen->addChild(
      MobArtKit::field("_multiplierDisplay", {24, Palette::kCream}, {206, 120, 548, 72}, {}, true));

  const LabelStyle how{18, Palette::kCream};
  screen->addChild(Label::shadowed({}, "Smash the mobs as they pop out of their holes!", how,
                                   {190, 214, 580, 28}, 2));
  screen->addChild(Label::shadowed({}, "A mob pays half your bet, a golden mob your whole bet.",
                                   how, {190, 244, 580, 28}, 2));
  screen->addChild(Label::shadowed({}, "Catch the flying hammer to smash them all at once!", how,
                                   {190, 274, 580, 28}, 2));

  // The cast: a mob and a golden mob in their holes, and the hammer.
  const struct {
    MobKind kind;
    // The hole and the figure share this x, so they stay lined up. The values 110 and 850 are both
    // 370 from the middle of the screen.
    double x;
  } cast[] = {{MobKind::Ordinary, 110}, {MobKind::Special, 850}};
  for (const auto& member : cast) {
    auto hole = runtime::Node::create();
    MobArtKit::hole(hole->graphics(), 0, 0);
    hole->setPosition(member.x, 400);
    hole->setMouseEnabled(false);
    // The hole goes in before the figure, which is then drawn in front of it.
    screen->addChild(hole);
    auto who = MobFigureArt::figure(member.kind);
    who->setPosition(member.x, 400);
    // The clip rectangle below starts at -180 and is 180 + kCutY high, so its lower edge is at
    // kCutY. Changing the -180 means changing the 180 with it, or the cut moves.
    who->setScale(1.2);
    who->setMouseEnabled(false);
    // Only the part above the opening shows.
    who->setClipRect(Rect{-110, -180, 220, 180 + MobFigureArt::kCutY});
    screen->addChild(who);
  }
  auto hammer = HammerArt::mallet();
  hammer->setPosition(850, 200);
  hammer->setRotation(-30);
  hammer->setScale(0.7);
  hammer->setMouseEnabled(false);
  screen->addChild(hammer);

  const TierColours& c = Palette::tier(Tier::Commoner);
  PanelStyle button{c.accentLight, c.accentDark, Palette::kGoldLight, 4, 26, 0.3, 1};
  auto start = ButtonClip::make(
      library, "_startButton",
      ButtonClip::panelFace({{0, 0, 240, 76}, button, "START", {34, Palette::kWhite}, {}, {}}));
  // The button's face is drawn from its top left corner, so half of the width left over, (960 -
  // 240) / 2 = 360, centres it. The 240 must match the width of the face above.
  start->setPosition((kWidth - 240) / 2, 330);
  screen->addChild(start);
  return screen;
}

}  // namespace quintara::art
