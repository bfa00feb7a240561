/*
 * Draws the two goblins from simple shapes and builds the clip in which one rises, stands, sinks
 * or is hit. The normal and dazed figures and the effects are drawn once each, and the frames
 * place those same nodes with their own offset, scale, alpha and turn. The frame counts in Pace
 * drive both make(), which lays out the frames, and timeline(), which works out the label numbers,
 * so the two must change together.
 */
#include "art/mob/MobFigureArt.h"

#include <array>
#include <cmath>
#include <numbers>

#include "art/toolkit/Icons.h"
#include "art/toolkit/Palette.h"
#include "runtime/Graphics.h"
#include "runtime/Tween.h"

namespace quintara::art {

using runtime::ChildState;
using runtime::Frame;
using runtime::Gradient;
using runtime::Graphics;

namespace {

// Frames of each part of an appearance.
struct Pace {
  int rise;
  int up;
  int sink;
  // Counts the whole hit, including the last 8 frames, in which the dazed figure sinks: 20 leaves
  // 12 frames above the hole.
  int hit;
};

// With the two empty frames this makes 102 frames for the ordinary mob and 78 for the special one.
// At 60 frames a second they stand for 1 second and for 2/3 of a second.
constexpr Pace kOrdinaryPace{10, 60, 10, 20};
constexpr Pace kSpecialPace{8, 40, 8, 20};
// Far enough down that nothing shows above the cut.
constexpr double kDownY = 115;

// lookOf() fills this by position, so the order of the fields matters: all are plain colour
// numbers, and a swap would compile without complaint.
struct Look {
  std::uint32_t skinLight;
  std::uint32_t skin;
  std::uint32_t skinDark;
  std::uint32_t tunicTop;
  std::uint32_t tunicBottom;
  std::uint32_t trim;
};

// The ordinary mob takes its skin and trim from the Commoner palette, so it follows a change
// there; the special one uses the fixed gold and wine colours.
Look lookOf(MobKind kind) {
  const TierColours& c = Palette::tier(Tier::Commoner);
  if (kind == MobKind::Ordinary) {
    return {c.accentLight, c.accent, c.accentDark, 0x8A5A2B, 0x4A2A12, c.metal};
  }
  return {Palette::kGoldLight, Palette::kGold,     Palette::kGoldDark,
          Palette::kWineLight, Palette::kWineDark, Palette::kGold};
}

// Reaches down to y = 40 although the clip cuts at 8. The spare length keeps the body filled to
// the cut while bobbing lifts it by up to 3; figure() shows it whole.
void drawTorso(Graphics& g, const Look& look) {
  g.lineStyle(2, Palette::darker(look.tunicBottom, 0.4));
  g.beginGradientFill(
      Gradient::linear({0, -24}, {0, 40}, {{0, look.tunicTop}, {1, look.tunicBottom}}));
  g.drawRoundRect(-44, -24, 88, 64, 24);
  g.endFill();
  g.noLineStyle();
  // Belt with a buckle.
  g.beginFill(look.trim);
  g.drawRect(-43, -2, 86, 8);
  g.endFill();
  g.beginFill(Palette::lighter(look.trim, 0.5));
  g.drawRoundRect(-7, -4, 14, 12, 3);
  g.endFill();
}

void drawEars(Graphics& g, const Look& look) {
  g.lineStyle(2, Palette::darker(look.skinDark, 0.3));
  // One ear is drawn twice, mirrored by the sign of x. Its inner corners, at x = 34 and 38, lie
  // inside the head's outline, so the head painted later hides them.
  for (const double side : {-1.0, 1.0}) {
    g.beginFill(look.skin);
    g.moveTo(side * 34, -64);
    g.lineTo(side * 64, -80);
    g.lineTo(side * 38, -42);
    g.closePath();
    g.endFill();
  }
  g.noLineStyle();
}

void drawHead(Graphics& g, const Look& look) {
  g.lineStyle(2.5, Palette::darker(look.skinDark, 0.3));
  g.beginGradientFill(Gradient::radial(
      {0, -50}, 46, {-12, -64}, {{0, look.skinLight}, {0.6, look.skin}, {1, look.skinDark}}));
  g.drawEllipse(-40, -86, 80, 72);
  g.endFill();
  g.noLineStyle();
}

void drawHelmet(Graphics& g) {
  const TierColours& c = Palette::tier(Tier::Commoner);
  g.lineStyle(2, c.metalDark);
  g.beginGradientFill(Gradient::linear({-40, -100}, {40, -62},
                                       {{0, c.metalLight}, {0.55, c.metal}, {1, c.metalDark}}));
  g.moveTo(-41, -66);
  // The curve does not reach its control points: its top is at (2 * -66 + 6 * -106) / 8 = -96,
  // where the knob at -98 covers it.
  g.cubicCurveTo(-41, -106, 41, -106, 41, -66);
  g.closePath();
  g.endFill();
  g.beginGradientFill(Gradient::linear({0, -72}, {0, -60}, {{0, c.metalLight}, {1, c.metal}}));
  g.drawRoundRect(-46, -72, 92, 11, 5);
  g.endFill();
  g.noLineStyle();
  g.beginFill(c.metalLight);
  g.drawCircle(0, -98, 5);
  g.endFill();
  // Rivets on the band.
  g.beginFill(c.metalDark);
  for (const double x : {-32.0, -16.0, 16.0, 32.0}) {
    g.drawCircle(x, -66.5, 2);
  }
  g.endFill();
}

void drawCrown(Graphics& g) {
  Icons::crown(g, {-30, -116, 60, 42}, Palette::kGold, Palette::kWineLight);
}

// Expects the head to be painted already. The dazed face is complete by itself and returns early,
// so the normal eyes, brows, nose and grin are never mixed with it.
void drawFace(Graphics& g, const Look& look, bool dazed) {
  const std::uint32_t ink = Palette::darker(look.skinDark, 0.55);
  if (dazed) {
    // Crossed-out eyes and an open mouth.
    g.lineStyle(4, ink);
    for (const double cx : {-15.0, 15.0}) {
      g.moveTo(cx - 7, -55);
      g.lineTo(cx + 7, -41);
      g.moveTo(cx + 7, -55);
      g.lineTo(cx - 7, -41);
    }
    g.noLineStyle();
    g.beginFill(0x5A1010);
    g.drawEllipse(-10, -34, 20, 16);
    g.endFill();
    return;
  }
  g.lineStyle(1.5, ink);
  g.beginFill(Palette::kWhite);
  g.drawEllipse(-24, -58, 18, 20);
  g.drawEllipse(6, -58, 18, 20);
  g.endFill();
  g.noLineStyle();
  g.beginFill(Palette::kInk);
  g.drawCircle(-13, -46, 5);
  g.drawCircle(13, -46, 5);
  g.endFill();
  g.beginFill(Palette::kWhite);
  g.drawCircle(-11.5, -48, 1.6);
  g.drawCircle(14.5, -48, 1.6);
  g.endFill();
  // Cheeky brows, nose and a grin with one tooth.
  g.lineStyle(4, ink);
  g.moveTo(-27, -63);
  g.lineTo(-9, -58);
  g.moveTo(27, -63);
  g.lineTo(9, -58);
  g.noLineStyle();
  g.beginFill(Palette::darker(look.skin, 0.2));
  g.drawCircle(0, -37, 5);
  g.endFill();
  g.lineStyle(3, ink);
  g.moveTo(-15, -28);
  g.curveTo(0, -18, 15, -28);
  g.noLineStyle();
  g.beginFill(Palette::kWhite);
  g.drawRect(4, -26, 6, 5);
  g.endFill();
}

// The order is the layering: the head hides the roots of the ears, the face goes on the head, and
// the headgear comes last, so the helmet's band, which ends at y = -61, covers the outer ends of
// the brows at -63.
void drawFigure(Graphics& g, MobKind kind, bool dazed) {
  const Look look = lookOf(kind);
  drawTorso(g, look);
  drawEars(g, look);
  drawHead(g, look);
  drawFace(g, look, dazed);
  if (kind == MobKind::Ordinary) {
    drawHelmet(g);
  } else {
    drawCrown(g);
  }
}

// Centred on its own origin, so make() can carry it round the head by position alone.
runtime::Node::Ptr star(std::string name, double size) {
  auto node = runtime::Node::create(std::move(name));
  Icons::star(node->graphics(), 0, 0, size, size * 0.45, Palette::kGoldLight);
  return node;
}

runtime::Node::Ptr burst() {
  auto node = runtime::Node::create("burst");
  Graphics& g = node->graphics();
  constexpr int kPoints = 10;
  g.beginFill(0xFF9A2E, 0.9);
  // 20 corners, 18 degrees apart and in turn at radius 62 and 34, give a star of 10 points.
  for (int i = 0; i < kPoints * 2; ++i) {
    const double a = std::numbers::pi * i / kPoints;
    const double r = i % 2 == 0 ? 62 : 34;
    if (i == 0) {
      g.moveTo(std::cos(a) * r, std::sin(a) * r);
    } else {
      g.lineTo(std::cos(a) * r, std::sin(a) * r);
    }
  }
  g.closePath();
  g.endFill();
  g.beginFill(Palette::kGoldLight, 0.95);
  g.drawCircle(0, 0, 26);
  g.endFill();
  return node;
}

runtime::Node::Ptr glow() {
  auto node = runtime::Node::create("glow");
  Graphics& g = node->graphics();
  g.beginGradientFill(Gradient::radial(
      {0, 0}, 80,
      {{0, Palette::kGoldLight, 0.75}, {0.6, Palette::kGold, 0.3}, {1, Palette::kGold, 0}}));
  g.drawCircle(0, 0, 80);
  g.endFill();
  return node;
}

runtime::Node::Ptr coin(std::string name) {
  auto node = runtime::Node::create(std::move(name));
  Icons::coin(node->graphics(), 0, 0, 11);
  return node;
}

ChildState at(const runtime::Node::Ptr& node, double x, double y, double scaleX = 1,
              double scaleY = 1, double alpha = 1, double rotation = 0) {
  ChildState s;
  s.child = node;
  s.x = x;
  s.y = y;
  s.scaleX = scaleX;
  s.scaleY = scaleY;
  s.alpha = alpha;
  s.rotation = rotation;
  return s;
}

// Maps 0..count - 1 onto 0..1 with both ends reached: ratio(0, 7) is 0 and ratio(6, 7) is 1. A
// count of 1 or less gives 1 and avoids dividing by zero.
double ratio(int i, int count) {
  return count <= 1 ? 1.0 : static_cast<double>(i) / (count - 1);
}

Pace paceOf(MobKind kind) {
  return kind == MobKind::Ordinary ? kOrdinaryPace : kSpecialPace;
}

}  // namespace

// Adds up the lengths of the parts in the order make() appends them, counting frames from 1. The
// ordinary mob gets 1, 11, 71, 81, 82 and 102, the special one 1, 9, 49, 57, 58 and 78. The 1
// added for "hit" is the single empty "hided" frame.
MobFigureArt::Timeline MobFigureArt::timeline(MobKind kind) {
  const Pace p = paceOf(kind);
  Timeline t{};
  t.show = 1;
  t.showed = t.show + p.rise;
  t.hide = t.showed + p.up;
  t.hided = t.hide + p.sink;
  t.hit = t.hided + 1;
  t.hitted = t.hit + p.hit;
  return t;
}

runtime::Node::Ptr MobFigureArt::figure(MobKind kind, bool dazed) {
  auto node = runtime::Node::create(dazed ? "figureDazed" : "figure");
  drawFigure(node->graphics(), kind, dazed);
  return node;
}

// The library argument is there only to fit the signature of a registered factory.
runtime::Node::Ptr MobFigureArt::makeOrdinary(runtime::SymbolLibrary&) {
  return make(MobKind::Ordinary);
}

runtime::Node::Ptr MobFigureArt::makeSpecial(runtime::SymbolLibrary&) {
  return make(MobKind::Special);
}

runtime::Clip::Ptr MobFigureArt::make(MobKind kind) {
  auto clip = runtime::Clip::create();
  clip->setMouseChildren(false);
  // Nothing shows below the opening: the figure comes out of the hole.
  clip->setClipRect(runtime::Rect{-110, -180, 220, 180 + kCutY});

  const Pace p = paceOf(kind);
  const bool special = kind == MobKind::Special;
  const auto body = figure(kind, false);
  const auto dazed = figure(kind, true);
  // Null for the ordinary mob, so each part of the timeline tests it before use. It is pushed
  // before the body in order to lie behind it.
  const auto aura = special ? glow() : nullptr;
  const auto pow = burst();
  std::array<runtime::Node::Ptr, 3> stars{star("star1", 9), star("star2", 7), star("star3", 8)};
  std::array<runtime::Node::Ptr, 3> coins{coin("coin1"), coin("coin2"), coin("coin3")};

  // Appends one frame and returns its number; make() keeps those of the two empty frames for their
  // stop scripts.
  auto addFrame = [&](std::string label, std::vector<ChildState> children) {
    Frame frame;
    frame.label = std::move(label);
    frame.children = std::move(children);
    return clip->addFrame(std::move(frame));
  };

  // Rising.
  for (int i = 0; i < p.rise; ++i) {
    // Fast at first, then slowing. For the ordinary mob the first k is 1 - 0.9 * 0.9 = 0.19, which
    // puts the body at y = 93; the last is 1, which puts it at 0, where standing begins.
    const double k = runtime::ease(runtime::Ease::QuadOut, (i + 1.0) / p.rise);
    // The body is tallest, at 1.08, half way up. Dividing the width by the same factor keeps its
    // area constant.
    const double stretch = 1 + 0.08 * std::sin(std::numbers::pi * k);
    std::vector<ChildState> parts;
    if (aura) {
      parts.push_back(at(aura, 0, -50 + kDownY * (1 - k), 1, 1, 0.5 * k));
    }
    parts.push_back(at(body, 0, kDownY * (1 - k), 1 / stretch, stretch));
    addFrame(i == 0 ? "show" : "", std::move(parts));
  }
  // Standing up, bobbing; the golden one's aura pulses.
  for (int i = 0; i < p.up; ++i) {
    // One bob takes 30 frames, half a second, so the ordinary mob bobs twice in its 60. The aura
    // below uses twice the phase and pulses every 15 frames, between alpha 0.3 and 0.8.
    const double phase = 2 * std::numbers::pi * i / 30.0;
    std::vector<ChildState> parts;
    if (aura) {
      parts.push_back(at(aura, 0, -50, 1, 1, 0.55 + 0.25 * std::sin(phase * 2)));
    }
    parts.push_back(at(body, 0, -3 * std::sin(phase), 1, 1 + 0.02 * std::sin(phase)));
    addFrame(i == 0 ? "showed" : "", std::move(parts));
  }
  // Sinking.
  for (int i = 0; i < p.sink; ++i) {
    // The mirror of rising: slow at first, then faster, with k = 1 on the last frame, so the body
    // is fully down before the empty frame follows.
    const double k = runtime::ease(runtime::Ease::QuadIn, (i + 1.0) / p.sink);
    std::vector<ChildState> parts;
    if (aura) {
      parts.push_back(at(aura, 0, -50 + kDownY * k, 1, 1, 0.5 * (1 - k)));
    }
    parts.push_back(at(body, 0, kDownY * k));
    addFrame(i == 0 ? "hide" : "", std::move(parts));
  }
  const int hided = addFrame("hided", {});
  // Hit: squashed and dazed under a burst, stars circling, then down into the hole.
  for (int i = 0; i < p.hit; ++i) {
    std::vector<ChildState> parts;
    // Squashed for the first frames only: the height is about 0.84, 0.78, 0.84 and then 1. The
    // width grows by 0.6 of what the height loses, to about 1.13 at most.
    const double squash = i < 4 ? 1 - 0.22 * std::sin(std::numbers::pi * (i + 1) / 4.0) : 1;
    const int sinkFrom = p.hit - 8;
    // With 20 hit frames sinking starts at i = 12. Adding 1 to the step and dividing by 8 gives
    // 1/8 on the first sinking frame and 8/8 on the last, i = 19, so the figure is right down when
    // the part ends.
    const double down =
        i < sinkFrom ? 0
                     : kDownY * runtime::ease(runtime::Ease::QuadIn, ratio(i - sinkFrom + 1, 9));
    parts.push_back(at(dazed, 0, down, 1 + (1 - squash) * 0.6, squash));
    if (i < 7) {
      // Over 7 frames the burst grows from 0.5 to 1.3, turns 12 degrees a frame and fades to
      // nothing, so dropping it afterwards does not show.
      const double k = ratio(i, 7);
      parts.push_back(at(pow, 0, -60, 0.5 + 0.8 * k, 0.5 + 0.8 * k, 1 - k, 12.0 * i));
    }
    if (special && i < 12) {
      const double k = ratio(i, 12);
      for (std::size_t c = 0; c < coins.size(); ++c) {
        // Gives -1, 0 and 1: one coin flies left, one straight up and one right. The height
        // follows a parabola from -70 up to about -88 and down to -50, and the coins are fully
        // clear at i = 11, their last frame.
        const double dir = static_cast<double>(c) - 1.0;
        parts.push_back(at(coins[c], dir * 55 * k, -70 - 90 * k + 110 * k * k, 1, 1, 1 - k * k));
      }
    }
    // The stars wait until the squash is over, at i = 3.
    if (i >= 3) {
      for (std::size_t s = 0; s < stars.size(); ++s) {
        // A turn takes 16 frames and the three stars keep 120 degrees apart. Below, the circle is
        // flattened to 34 by 9 so that it looks like a ring seen from the side, and adding down
        // makes it sink with the head.
        const double a = 2 * std::numbers::pi * (i / 16.0 + static_cast<double>(s) / 3.0);
        parts.push_back(
            at(stars[s], 34 * std::cos(a), -98 + down + 9 * std::sin(a), 1, 1, 1, 20.0 * i));
      }
    }
    addFrame(i == 0 ? "hit" : "", std::move(parts));
  }
  const int hitted = addFrame("hitted", {});
  // A plain pointer, since the clip itself keeps these scripts: capturing the Ptr would make it
  // own itself. Without the stops the clip would run on from "hided" straight into the hit.
  runtime::Clip* const self = clip.get();
  clip->setFrameScript(hided, [self] { self->stop(); });
  clip->setFrameScript(hitted, [self] { self->stop(); });
  // Held until the game plays it from one of the labels.
  clip->stop();
  return clip;
}

}  // namespace quintara::art
