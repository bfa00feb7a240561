/*
 * Builds two light effects out of gradient fills alone and registers their makers under their
 * symbol names.
 */
#include "art/effects/IdleArt.h"

#include "art/toolkit/Palette.h"
#include "runtime/Graphics.h"

namespace quintara::art {

void IdleArt::registerSymbols(runtime::SymbolLibrary& library) {
  library.registerSymbol("zCardShimmer", &IdleArt::makeShimmer);
  library.registerSymbol("zDriftingLight", &IdleArt::makeDriftingLight);
}

runtime::Node::Ptr IdleArt::makeShimmer(runtime::SymbolLibrary&) {
  auto node = runtime::Node::create("zCardShimmer");
  // The tilt sits on this inner node, so the outer one stays unrotated and its user can move or
  // turn it without losing the slant.
  auto band = runtime::Node::create();
  runtime::Graphics& g = band->graphics();
  constexpr double w = kShimmerWidth;
  constexpr double h = kShimmerHeight;
  // Alpha climbs from 0 at x -45 to 0.32 in the middle and falls to 0 at 45, so the long sides
  // show no hard edge.
  g.beginGradientFill(runtime::Gradient::linear(
      {-w / 2, 0}, {w / 2, 0},
      {{0, Palette::kCream, 0}, {0.5, Palette::kCream, 0.32}, {1, Palette::kCream, 0}}));
  g.drawRect(-w / 2, -h / 2, w, h);
  g.endFill();
  // Slanted like light falling from the upper left.
  band->setRotation(18);
  node->addChild(band);
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  return node;
}

runtime::Node::Ptr IdleArt::makeDriftingLight(runtime::SymbolLibrary&) {
  auto node = runtime::Node::create("zDriftingLight");
  runtime::Graphics& g = node->graphics();
  // Gradient and circle share one radius; change them together, or the rim, now at alpha 0, would
  // show.
  g.beginGradientFill(runtime::Gradient::radial({0, 0}, kLightRadius,
                                                {{0, Palette::kGoldLight, 0.16},
                                                 {0.45, Palette::kGoldLight, 0.07},
                                                 {1, Palette::kGoldLight, 0}}));
  g.drawCircle(0, 0, kLightRadius);
  g.endFill();
  node->setMouseEnabled(false);
  node->setMouseChildren(false);
  return node;
}

}  // namespace quintara::art
