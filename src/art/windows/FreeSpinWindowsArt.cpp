/*
 * Assembles three window layouts as node trees, each from a titled panel, caption lines and named
 * fields that start with placeholder text. Coordinates run from the window's centre, with negative
 * y above it. Children are added back to front, so the rays go in before the number they sit
 * behind.
 */
#include "art/windows/FreeSpinWindowsArt.h"

#include <cmath>
#include <numbers>

#include "art/windows/WindowArt.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Node;
using runtime::TextAlign;

namespace {

// A burst of gold rays behind the number of spins won.
Node::Ptr rays(double cx, double cy, double inner, double outer) {
  auto node = Node::create();
  node->setMouseEnabled(false);
  runtime::Graphics& g = node->graphics();
  constexpr int kRays = 16;
  g.beginFill(Palette::kGold, 0.28);
  for (int i = 0; i < kRays; ++i) {
    const double a = i * 2 * std::numbers::pi / kRays;
    // Rays are 22.5 degrees apart and half is 5.625, so each base covers 11.25 degrees of the
    // inner circle and leaves an equal gap before the next.
    const double half = std::numbers::pi / kRays / 2;
    g.moveTo(cx + std::cos(a - half) * inner, cy + std::sin(a - half) * inner);
    g.lineTo(cx + std::cos(a) * outer, cy + std::sin(a) * outer);
    g.lineTo(cx + std::cos(a + half) * inner, cy + std::sin(a + half) * inner);
    g.closePath();
  }
  g.endFill();
  return node;
}

// The box is centred on x 0 and 1.5 times the text size high. Size 72 at y -56 spans -56 to 52,
// just clear of the caption at 56.
runtime::TextField::Ptr value(const char* name, const char* text, double size, double y,
                              double width) {
  return Label::make(name, text, LabelStyle{size, Palette::kGoldLight, true, TextAlign::Center},
                     {-width / 2, y, width, size * 1.5});
}

Node::Ptr tapHint(double y) {
  return WindowArt::text("Tap to continue", 15, Palette::kCream, y, 400);
}

}  // namespace

Node::Ptr FreeSpinWindowsArt::makeGetFreeSpin() {
  auto root = Node::create();
  root->addChild(WindowArt::panel(540, 340, "CONGRATULATIONS!"));
  root->addChild(WindowArt::text("YOU WON", 20, Palette::kCream, -100, 400));
  root->addChild(rays(0, 0, 30, 110));
  root->addChild(value("freeSpinNumberTxt", "0", 72, -56, 300));
  root->addChild(WindowArt::text("FREE SPINS", 26, Palette::kGoldLight, 56, 400));
  root->addChild(tapHint(118));
  return root;
}

Node::Ptr FreeSpinWindowsArt::makeFreeSpin() {
  auto root = Node::create();
  root->addChild(WindowArt::panel(580, 280, "FREE SPINS"));
  // This field holds a whole sentence where the other windows show a bare number, so it gets
  // smaller text and nearly the full panel width.
  root->addChild(value("freeSpinNumberTxt", "You have 0 free spins remaining", 26, -28, 540));
  root->addChild(WindowArt::text("Tap to play them", 17, Palette::kCream, 40, 400));
  return root;
}

Node::Ptr FreeSpinWindowsArt::makeFreeSpinFinish() {
  auto root = Node::create();
  root->addChild(WindowArt::panel(560, 340, "FREE SPINS OVER"));
  root->addChild(WindowArt::text("FREE SPINS PLAYED", 17, Palette::kCream, -104, 400));
  root->addChild(value("freeSpinNumberTxt", "0", 40, -76, 400));
  root->addChild(WindowArt::text("TOTAL WIN", 17, Palette::kCream, -6, 400));
  // Centred close to the middle of the chips field, whose box runs from y 22 to 88.
  root->addChild(rays(0, 50, 20, 80));
  root->addChild(value("winChipsNumberTxt", "0", 44, 22, 480));
  root->addChild(tapHint(120));
  return root;
}

}  // namespace quintara::art
