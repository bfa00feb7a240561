/*
 * Assembles the loading screen as one clip: a splash frame, a run of transition frames in which a
 * curtain fades out, and the sign-in layout, where a frame script stops it. The splash is a clip
 * of its own nested in the first frame, so its timeline is separate from the outer one. The
 * helpers build each piece once, and the frames only record how the shared nodes are placed,
 * scaled and faded. The outer clip is handed over stopped on the splash, so its user has to move
 * it on.
 */
#include "art/frame/LoadingScreenArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "art/toolkit/ButtonClip.h"
#include "art/toolkit/Icons.h"
#include "art/toolkit/Label.h"
#include "art/toolkit/Panel.h"
#include "runtime/Graphics.h"
#include "runtime/Tween.h"

namespace quintara::art {

using runtime::ChildState;
using runtime::Frame;
using runtime::Gradient;
using runtime::Rect;

namespace {

constexpr double kSplashW = LoadingScreenArt::kSplashWidth;
constexpr double kH = 640;

// Records how one child stands in one frame. The node is shared, not copied, so the same pointer
// can appear in many frames with different values.
ChildState at(const runtime::Node::Ptr& node, double x, double y, double alpha = 1,
              double scale = 1, double rotation = 0, bool visible = true) {
  ChildState s;
  s.child = node;
  s.x = x;
  s.y = y;
  s.alpha = alpha;
  s.scaleX = s.scaleY = scale;
  s.rotation = rotation;
  s.visible = visible;
  return s;
}

// 0 before `from`, 1 after `to`, linear between.
double ramp(int frame, int from, int to) {
  // The cast keeps the division from truncating to whole numbers, and `from` and `to` must differ.
  // With 34 and 64, frame 49 gives 15 / 30 = 0.5.
  return std::clamp(static_cast<double>(frame - from) / (to - from), 0.0, 1.0);
}

runtime::Node::Ptr splashBackdrop() {
  auto node = runtime::Node::create("backdrop");
  runtime::Graphics& g = node->graphics();
  g.beginGradientFill(
      Gradient::radial({kSplashW / 2, kH * 0.42}, kSplashW * 0.6,
                       {{0, Palette::kWineLight}, {0.5, Palette::kWine}, {1, Palette::kInk}}));
  g.drawRect(0, 0, kSplashW, kH);
  g.endFill();
  return node;
}

// Drawn round the node's origin, so that rotating the node spins the rays about their common
// centre.
runtime::Node::Ptr rays() {
  auto node = runtime::Node::create("rays");
  runtime::Graphics& g = node->graphics();
  const int count = 18;
  const double r = 720;
  for (int i = 0; i < count; ++i) {
    const double a0 = 2 * std::numbers::pi * i / count;
    // Half of a ray's period: 18 rays stand 20 degrees apart and each fills 10, leaving an equal
    // gap.
    const double a1 = a0 + std::numbers::pi / count;
    g.beginFill(Palette::kGold, 0.05);
    g.moveTo(0, 0);
    g.lineTo(std::cos(a0) * r, std::sin(a0) * r);
    g.lineTo(std::cos(a1) * r, std::sin(a1) * r);
    g.closePath();
    g.endFill();
  }
  return node;
}

runtime::Node::Ptr bigCoin() {
  auto node = runtime::Node::create("coin");
  runtime::Graphics& g = node->graphics();
  // The shadow goes first, so that the coin, which reaches down to y 92, covers its upper part;
  // the shadow spans y 78 to 108.
  g.beginFill(0x000000, 0.3);
  g.drawEllipse(-80, 78, 160, 30);
  g.endFill();
  Icons::coin(g, 0, 0, 92);
  node->addChild(Label::shadowed({}, "Q", {92, Palette::kWineDark}, {-70, -62, 140, 120}, 3,
                                 Palette::kGoldLight));
  return node;
}

runtime::Node::Ptr glint() {
  auto node = runtime::Node::create("glint");
  runtime::Graphics& g = node->graphics();
  g.beginGradientFill(
      Gradient::radial({0, 0}, 40, {{0, Palette::kWhite, 0.8}, {1, Palette::kWhite, 0}}));
  g.drawCircle(0, 0, 40);
  g.endFill();
  Icons::star(g, 0, 0, 34, 5, Palette::kWhite, 0.95, 4);
  return node;
}

runtime::Node::Ptr curtain() {
  auto node = runtime::Node::create("curtain");
  runtime::Graphics& g = node->graphics();
  g.beginGradientFill(
      Gradient::linear({0, 0}, {0, kH}, {{0, Palette::kWineDark}, {1, Palette::kInk}}));
  g.drawRect(0, 0, kSplashW, kH);
  g.endFill();
  return node;
}

runtime::Node::Ptr shine() {
  auto node = runtime::Node::create("shine");
  runtime::Graphics& g = node->graphics();
  g.beginGradientFill(Gradient::linear({-90, 0}, {90, 0},
                                       {{0, Palette::kGoldLight, 0},
                                        {0.5, Palette::kGoldLight, 0.45},
                                        {1, Palette::kGoldLight, 0}}));
  // Overshoots the 640-unit height by 180 at each end when centred on it, so that the band's ends
  // stay out of view once the transition tilts it.
  g.drawRect(-90, -500, 180, 1000);
  g.endFill();
  return node;
}

runtime::Node::Ptr title() {
  auto node = runtime::Node::create("title");
  node->setMouseChildren(false);
  const double w = LoadingScreenArt::kTitleWidth;
  runtime::Graphics& g = node->graphics();
  // This shadow ends at y 180 and the plaque at 172, so 8 units of it show below.
  g.beginFill(0x000000, 0.35);
  g.drawRoundRect(6, 10, w - 6, 170, 30);
  g.endFill();
  PanelStyle plaque = Panel::frame();
  plaque.radius = 30;
  plaque.borderWidth = 5;
  Panel::draw(g, {0, 0, w, 172}, plaque);
  g.lineStyle(1.5, Palette::kGold, 0.5);
  g.drawRoundRect(14, 14, w - 28, 144, 20);
  g.noLineStyle();
  Icons::crown(g, {w / 2 - 42, -46, 84, 58}, Palette::kGold, Palette::kWineLight);
  auto name =
      Label::shadowed("titleName", "QUINTARA", {56, Palette::kGoldLight}, {0, 22, w, 86}, 3);
  node->addChild(name);
  node->addChild(Label::make({}, "SOCIAL  SLOTS", {22, Palette::kCream}, {0, 108, w, 36}));
  // A star on either side of the name, clear of its letters by a fixed gap.
  const auto field = std::dynamic_pointer_cast<runtime::TextField>(name->childAt(1));
  // Uses the measured width of the letters, not of their box. This relies on the shadowed label
  // keeping a text field as its second child.
  const double halfName = field->textWidth() / 2;
  constexpr double kStar = 16;
  constexpr double kGap = 14;
  for (const double side : {-1.0, 1.0}) {
    auto star = runtime::Node::create(side < 0 ? "titleStarLeft" : "titleStarRight");
    Icons::star(star->graphics(), 0, 0, kStar, kStar * 0.4, Palette::kGold);
    // For letters 300 wide the centre lies 150 + 14 + 16 = 180 from the plaque's middle, which
    // leaves the 14-unit gap. The height 65 is the middle of the name's box, 22 + 86 / 2.
    star->setPosition(w / 2 + side * (halfName + kGap + kStar), 65);
    node->addChild(star);
  }
  return node;
}

runtime::Clip::Ptr signInButton(runtime::SymbolLibrary& library, const char* name,
                                const PanelStyle& style, const char* text,
                                std::function<void(runtime::Node&, ButtonState)> badge) {
  const double w = LoadingScreenArt::kSignInWidth;
  // A copy, so that the rounder corners do not touch the caller's style.
  PanelStyle look = style;
  look.radius = 24;
  // The text box runs from x 62 to 8 short of the right edge, keeping the left strip for the
  // badge; both badges passed in below end at x 58.
  return ButtonClip::make(library, name,
                          ButtonClip::panelFace({{0, 0, w, 84},
                                                 look,
                                                 text,
                                                 {22, Palette::kWhite},
                                                 {62, 0, w - 70, 84},
                                                 std::move(badge)}));
}

runtime::Node::Ptr followUsBar(runtime::SymbolLibrary& library) {
  auto bar = runtime::Node::create("followUsBar");
  PanelStyle tab = Panel::frame();
  tab.radius = 30;
  tab.top = Palette::kWine;
  tab.bottom = Palette::kInk;
  // Wide enough for the one link the bar shows (the community page, moved to the second link's
  // place) and no more: the bar stands W - 224 from the left, and ends 10 units short of the edge.
  bar->addChild(Panel::make("tab", {0, 0, LoadingScreenArt::kFollowUsWidth, 60}, tab));
  bar->addChild(Label::make({}, "FOLLOW US", {17, Palette::kCream}, {12, 0, 136, 60}));
  auto roundButton = [&](const char* name, std::uint32_t colour, const char* letter) {
    PanelStyle s{Palette::lighter(colour, 0.3),
                 Palette::darker(colour, 0.2),
                 Palette::kCream,
                 2,
                 24,
                 0.3,
                 1};
    // The style's radius of 24 is half of the 48-unit side, which makes the face a circle; change
    // the two together.
    return ButtonClip::make(
        library, name,
        ButtonClip::panelFace({{0, 0, 48, 48}, s, letter, {28, Palette::kWhite}, {}, {}}));
  };
  auto twitter = roundButton("twitterButton", Palette::kSkyBlue, "t");
  // At y 6 the 48-unit button sits in the middle of the 60-unit tab.
  twitter->setPosition(154, 6);
  bar->addChild(twitter);
  auto facebook = roundButton("faecbookButton", Palette::kSocialBlue, "f");
  facebook->setPosition(224, 6);
  bar->addChild(facebook);
  return bar;
}

}  // namespace

// Creates the nodes once, then lays overlapping ramps over them: rays 0 to 30, coin 4 to 40, name
// 34 to 64, tagline 56 to 80, glint 76 to 104. A ramp ending beyond kSplashFrames would be cut
// short. Children are pushed from back to front.
runtime::Clip::Ptr LoadingScreenArt::makeSplash() {
  auto clip = runtime::Clip::create("splashing");
  clip->setMouseChildren(false);
  // The turning rays reach past the backdrop; the cut keeps the splash's width fixed so that it
  // can be centred.
  clip->setClipRect(Rect{0, 0, kSplashW, kH});
  const auto backdrop = splashBackdrop();
  const auto sun = rays();
  const auto coin = bigCoin();
  const auto name =
      Label::shadowed("logo", "QUINTARA", {76, Palette::kGoldLight}, {0, 360, kSplashW, 100}, 4);
  const auto tagline = runtime::Node::create("tagline");
  tagline->addChild(
      Label::make({}, "SOCIAL  SLOTS", {26, Palette::kCream}, {0, 458, kSplashW, 40}));
  const auto sparkle = glint();
  const double cx = kSplashW / 2;
  for (int f = 0; f < kSplashFrames; ++f) {
    Frame frame;
    frame.children.push_back(at(backdrop, 0, 0));
    frame.children.push_back(at(sun, cx, 250, ramp(f, 0, 30), 1, f * 0.5));
    const double grow = runtime::ease(runtime::Ease::BackOut, ramp(f, 4, 40));
    // The ramp is 0 up to frame 4, and the floor keeps the scale above zero there, since a zero
    // scale would collapse the coin's matrix.
    frame.children.push_back(at(coin, cx, 250, 1, std::max(grow, 0.001)));
    const double rise = ramp(f, 34, 64);
    // The name slides up 20 units as it fades in: at frame 49 it is 10 units low at half alpha.
    frame.children.push_back(at(name, 0, 20 * (1 - rise), rise));
    frame.children.push_back(at(tagline, 0, 0, ramp(f, 56, 80)));
    const double sweep = ramp(f, 76, 104);
    const bool glinting = f >= 76 && f <= 104;
    // The sine makes the glint swell and die away within its window. At frame 90 the sweep is 0.5,
    // so it stands at x cx, y 210, fully opaque, at scale 0.9 and rotation 45.
    frame.children.push_back(at(sparkle, cx - 60 + 120 * sweep, 190 + 40 * sweep,
                                std::sin(sweep * std::numbers::pi), 0.6 + 0.6 * sweep, sweep * 90,
                                glinting));
    clip->addFrame(std::move(frame));
  }
  return clip;
}

runtime::Node::Ptr LoadingScreenArt::make(runtime::SymbolLibrary& library) {
  auto clip = runtime::Clip::create();
  const double designW = 960;

  // Frame 1: the splash, centred for the design width until the screen re-centres it.
  {
    Frame frame;
    frame.children.push_back(at(makeSplash(), designW / 2 - kSplashW / 2, 0));
    clip->addFrame(std::move(frame));
  }

  // The transition: the curtain lifts while a shine crosses the screen.
  const auto veil = curtain();
  const auto band = shine();
  for (int f = 0; f < kTransitionFrames; ++f) {
    // Counting from f + 1 makes t exactly 1 on the last transition frame, so the curtain is fully
    // gone before the sign-in layout follows.
    const double t = static_cast<double>(f + 1) / kTransitionFrames;
    Frame frame;
    // The quadratic ease holds the curtain back at first: at t 0.5 its alpha is still 0.75.
    frame.children.push_back(at(veil, 0, 0, 1 - runtime::ease(runtime::Ease::QuadIn, t)));
    // The band is centred at x 550 with its peak alpha 0.9 at t 0.5, and ends at x 1300, beyond
    // the 960 design width, with its alpha back at 0.
    frame.children.push_back(
        at(band, -200 + 1500 * t, kH / 2, 0.9 * std::sin(t * std::numbers::pi), 1, 18));
    clip->addFrame(std::move(frame));
  }

  // The sign-in layout, for W = 960.
  {
    // The title and both sign-in buttons take their x from this value, so a new title width shifts
    // all three.
    const double titleX = designW / 2 - kTitleWidth / 2;
    Frame frame;
    frame.children.push_back(at(title(), titleX, 110));
    frame.children.push_back(
        at(signInButton(library, "loginGuestButton", Panel::accent(Tier::Commoner), "PLAY AS GUEST",
                        [](runtime::Node& face, ButtonState) {
                          Icons::person(face.graphics(), {16, 18, 42, 50}, Palette::kWhite);
                        }),
           titleX - 143, 372));
    frame.children.push_back(
        at(signInButton(
               library, "loginFacebookButton", Panel::social(), "FACEBOOK LOGIN",
               [](runtime::Node& face, ButtonState) {
                 runtime::Graphics& g = face.graphics();
                 g.beginFill(Palette::kWhite);
                 g.drawRoundRect(14, 20, 44, 44, 10);
                 g.endFill();
                 face.addChild(Label::make({}, "f", {34, Palette::kSocialBlue}, {14, 22, 44, 44}));
               }),
           titleX + 313, 372));
    frame.children.push_back(at(followUsBar(library), designW - 224, 566));
    const int last = clip->addFrame(std::move(frame));
    // The clip holds on the sign-in layout.
    runtime::Clip* const self = clip.get();
    // Captures a plain pointer because the clip holds the script; a shared pointer to the clip in
    // its own script would keep it alive for ever.
    clip->setFrameScript(last, [self] { self->stop(); });
  }
  // Frames count from 1, so this parks the clip on the splash.
  clip->gotoAndStop(1);
  return clip;
}

}  // namespace quintara::art
