/*
 * Builds the slider's node tree from vector drawing, with no behaviour code of its own. Every x
 * along the track comes from one helper, so the groove, the numbers, the ticks and the knob's
 * start move together when the constants change. The parts are built separately and then added
 * under a node from the library, which finds them by the names set here.
 */
#include "art/settings/SliderArt.h"

#include "art/toolkit/Label.h"
#include "art/toolkit/Palette.h"
#include "runtime/Graphics.h"

namespace quintara::art {

using runtime::Gradient;
using runtime::Graphics;
using runtime::Node;
using runtime::TextAlign;

namespace {

using Art = SliderArt;

// With the current constants the ten steps stand at 22, 58, ... 346, which leaves 22 units free at
// either end of the 368 wide slider.
double tickX(int i) {
  return Art::kFirstTick + Art::kStep * i;
}

Node::Ptr slideBar() {
  auto bar = Node::create("slideBar");
  bar->setMouseEnabled(false);
  bar->setMouseChildren(false);
  Graphics& g = bar->graphics();
  // The groove runs 8 units past the outer steps: from 14 to 354, 340 long.
  const double left = tickX(0) - 8;
  const double length = tickX(Art::kTicks - 1) - tickX(0) + 16;
  // A sunken groove with a gold fill line in it.
  g.beginFill(0x000000, 0.45);
  g.drawRoundRect(left, Art::kTrackY - 6, length, 12, 6);
  g.endFill();
  g.beginGradientFill(Gradient::linear({0, Art::kTrackY - 3}, {0, Art::kTrackY + 3},
                                       {{0, Palette::kGoldLight, 1}, {1, Palette::kGoldDark, 1}}));
  g.drawRoundRect(left + 3, Art::kTrackY - 3, length - 6, 6, 3);
  g.endFill();
  for (int i = 0; i < Art::kTicks; ++i) {
    const double x = tickX(i);
    g.beginFill(Palette::kGoldLight, 0.9);
    g.drawRoundRect(x - 1.5, Art::kTrackY + 8, 3, 7, 1.5);
    g.endFill();
    // Each label's box is one step wide and centred on its notch, so neighbouring boxes meet
    // without overlapping. Index 0 reads 5 and index 9 reads 50.
    bar->addChild(Label::make({}, std::to_string((i + 1) * 5),
                              {13, Palette::lighter(Palette::kGold, 0.35), true, TextAlign::Center},
                              {x - Art::kStep / 2, Art::kTrackY + 16, Art::kStep, 22}));
  }
  return bar;
}

// The ticks stand at the steps, relative to their container, which starts at the first step.
Node::Ptr lineContainer() {
  auto container = Node::create("lineContainer");
  container->setX(tickX(0));
  for (int i = 0; i < Art::kTicks; ++i) {
    auto tick = Node::create("tick" + std::to_string((i + 1) * 5));
    tick->graphics().beginFill(Palette::kCream);
    tick->graphics().drawRect(-1, Art::kTrackY - 6, 2, 12);
    tick->graphics().endFill();
    // Subtracting the container's own x gives 0, 36, ... 324; without it the first step's offset
    // would count twice.
    tick->setX(tickX(i) - tickX(0));
    container->addChild(tick);
  }
  return container;
}

Node::Ptr clickArea() {
  auto area = Node::create("clickArea");
  area->graphics().beginFill(0x000000, 0);
  // 44 units high, so it takes in the notches (28 to 35) and the top of the numbers.
  area->graphics().drawRect(0, 0, Art::kWidth, Art::kTrackY * 2 + 4);
  area->graphics().endFill();
  return area;
}

Node::Ptr knob() {
  auto knob = Node::create("chooseDragBar");
  knob->setButtonMode(true);
  knob->setMouseChildren(false);
  Graphics& g = knob->graphics();
  const double r = Art::kKnobRadius;
  const double y = Art::kTrackY;
  g.beginFill(0x000000, 0.35);
  g.drawCircle(1.5, y + 2.5, r);
  g.endFill();
  g.beginGradientFill(Gradient::linear({0, y - r}, {0, y + r},
                                       {{0, Palette::kGoldLight, 1}, {1, Palette::kGoldDark, 1}}));
  g.drawCircle(0, y, r);
  g.endFill();
  g.beginGradientFill(Gradient::radial({-3, y - 4}, r - 3,
                                       {{0, Palette::kWineLight, 1}, {1, Palette::kWineDark, 1}}));
  g.drawCircle(0, y, r - 4);
  g.endFill();
  g.beginFill(Palette::kGold);
  g.drawCircle(0, y, 3.5);
  g.endFill();
  g.beginFill(Palette::kWhite, 0.35);
  g.drawEllipse(-r * 0.55, y - r * 0.8, r * 0.9, r * 0.5);
  g.endFill();
  return knob;
}

}  // namespace

Node::Ptr SliderArt::make(runtime::SymbolLibrary& library, std::string name) {
  Node::Ptr slider = library.makeNode(kBehaviour, [] { return Node::create(); });
  slider->setName(std::move(name));
  slider->addChild(slideBar());
  slider->addChild(lineContainer());
  slider->addChild(clickArea());
  slider->addChild(knob());
  // The name must match the one given in knob(), as the result is used unchecked. Only x is set,
  // because the knob's drawing already includes kTrackY.
  slider->childByName("chooseDragBar")->setX(tickX(0));
  return slider;
}

}  // namespace quintara::art
