#include "art/effects/WinBannerArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "art/effects/CoinArt.h"
#include "art/machine/ShapeKit.h"
#include "art/toolkit/Label.h"
#include "runtime/Graphics.h"

namespace quintara::art {
namespace {

using runtime::Node;

constexpr int kPopFrames = 9;
constexpr int kFadeFrames = 18;
// At 60 frames a second: long enough to read the amount once it has counted up (a second).
constexpr int kBigWinFrames = 180;
constexpr int kJackpotFrames = 240;

constexpr int kRays = 16;
// The rays turn 2.5 degrees a frame; a turn of one ray's period (22.5 degrees) looks the same,
// so nine drawings, each turned a step further, make the whole turn. Turned in the drawing
// rather than by the node, the rays keep to their circle's bounds.
constexpr double kTurnPerFrame = 2.5;
constexpr int kTurnSteps = 9;

Node::Ptr rays(std::uint32_t color, double turnDegrees) {
  auto node = Node::create("rays");
  node->setMouseEnabled(false);
  auto& g = node->graphics();
  // Within the machine frame round the point where the machine shows the display.
  constexpr double kRadius = 230;
  const double turn = turnDegrees * std::numbers::pi / 180;
  g.beginGradientFill(
      runtime::Gradient::radial({0, 0}, kRadius, {{0, color, 0.85}, {1, color, 0}}));
  for (int i = 0; i < kRays; ++i) {
    const double a0 = turn + 2 * std::numbers::pi * i / kRays;
    const double a1 = a0 + std::numbers::pi / kRays;
    g.moveTo(0, 0);
    g.lineTo(kRadius * std::cos(a0), kRadius * std::sin(a0));
    g.lineTo(kRadius * std::cos(a1), kRadius * std::sin(a1));
    g.closePath();
  }
  g.endFill();
  return node;
}

Node::Ptr plaque(const WinBannerArt::Look& look) {
  auto node = Node::create("plaque");
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  auto& g = node->graphics();
  g.lineStyle(8, look.edge);
  g.beginGradientFill(ShapeKit::vertical(-70, 70, look.plaqueTop, look.plaqueBottom));
  g.drawRoundRect(-250, -70, 500, 140, 36);
  g.endFill();
  g.lineStyle(2, 0xFFFFFF, 0.6);
  g.drawRoundRect(-238, -58, 476, 116, 28);
  g.noLineStyle();
  g.beginFill(0xFFFFFF, 0.9);
  ShapeKit::star(g, -214, 0, 20, 8, 5);
  ShapeKit::star(g, 214, 0, 20, 8, 5);
  g.endFill();
  LabelStyle words;
  words.size = 64;
  words.colour = look.letters;
  node->addChild(Label::shadowed("words", look.words, words, {-220, -50, 440, 88}, 3));
  return node;
}

}  // namespace

const WinBannerArt::Look& WinBannerArt::bigWin() {
  static constexpr Look look{"BIG WIN", 0xFFD54A, 0xFF9A1F,      0xB83A00,
                             0xFFE9A0,  0xFFFFFF, kBigWinFrames, 10};
  return look;
}

const WinBannerArt::Look& WinBannerArt::jackpot() {
  static constexpr Look look{"JACKPOT", 0xE9B3FF, 0x8E2BD6,       0x3E0A6E,
                             0xFFD700,  0xFFE45C, kJackpotFrames, 16};
  return look;
}

runtime::Clip::Ptr WinBannerArt::make(const Look& look) {
  auto clip = runtime::Clip::create();
  clip->setMouseEnabled(false);
  clip->setMouseChildren(false);
  std::vector<Node::Ptr> light;
  for (int step = 0; step < kTurnSteps; ++step) {
    light.push_back(rays(look.rays, step * kTurnPerFrame));
  }
  auto board = plaque(look);
  std::vector<Node::Ptr> coins;
  for (int i = 0; i < look.coins; ++i) {
    coins.push_back(CoinArt::make("coin" + std::to_string(i), 16 + (i % 3) * 4));
  }
  for (int f = 0; f < look.frames; ++f) {
    runtime::Frame frame;
    const double fade =
        std::clamp((look.frames - 1 - f) / static_cast<double>(kFadeFrames), 0.0, 1.0);
    runtime::ChildState lightState{light[static_cast<std::size_t>(f % kTurnSteps)]};
    lightState.alpha = std::min(1.0, f / 6.0) * fade;
    frame.children.push_back(lightState);
    // Coins fall round the plaque in a loop, each on its own lane and phase.
    for (int i = 0; i < look.coins; ++i) {
      const double lane = -330 + 660.0 * (i + 0.5) / look.coins;
      const double phase = std::fmod(f * 9.0 + i * 53.0, 420.0);
      runtime::ChildState coin{coins[static_cast<std::size_t>(i)]};
      coin.x = lane + 12 * std::sin(f * 0.3 + i);
      coin.y = -210 + phase;
      coin.alpha = fade;
      frame.children.push_back(coin);
    }
    runtime::ChildState boardState{board};
    if (f < kPopFrames) {
      // Back ease-out: grows past full size and settles.
      const double t = (f + 1.0) / kPopFrames;
      constexpr double kOvershoot = 1.70158;
      const double u = t - 1;
      boardState.scaleX = boardState.scaleY = 1 + u * u * ((kOvershoot + 1) * u + kOvershoot);
    }
    boardState.alpha = fade;
    frame.children.push_back(boardState);
    clip->addFrame(std::move(frame));
  }
  return clip;
}

}  // namespace quintara::art
