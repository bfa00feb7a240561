/*
 * Builds a small test screen from a background, a label and a button. create() adds them back to
 * front, wires the button's click count to the label's text, and calls layOut() last because it
 * needs both members set and the label's height known.
 */
#include "app/PlaceholderScene.h"

#include <algorithm>

#include "runtime/Graphics.h"

namespace quintara::app {

std::string PlaceholderScene::labelText(int taps) {
  return "Quintara\nTaps: " + std::to_string(taps);
}

std::shared_ptr<PlaceholderScene> PlaceholderScene::create(int screenWidth, int screenHeight) {
  auto scene = std::make_shared<PlaceholderScene>(Private{});
  scene->setName("placeholder");

  auto background = runtime::Node::create("background");
  background->setMouseEnabled(false);
  auto& g = background->graphics();
  // On a 1000 x 600 screen the gradient is centred at (500, 300) with radius 1000 * 0.7 = 700.
  g.beginGradientFill(runtime::Gradient::radial({screenWidth / 2.0, screenHeight / 2.0},
                                                std::max(screenWidth, screenHeight) * 0.7,
                                                {{0, 0x1F6B3A, 1}, {1, 0x08240F, 1}}));
  g.drawRect(0, 0, screenWidth, screenHeight);
  g.endFill();
  scene->addChild(background);

  scene->label_ = runtime::TextField::create("label");
  runtime::TextFormat format;
  format.size = 44;
  format.bold = true;
  format.color = 0xF6E7B0;
  format.align = runtime::TextAlign::Center;
  scene->label_->setDefaultTextFormat(format);
  scene->label_->setMultiline(true);
  scene->label_->setSelectable(false);
  scene->label_->setMouseEnabled(false);
  scene->label_->setBoxWidth(screenWidth);
  scene->label_->setText(labelText(0));
  // Measured once, with both lines of text in place; later counts change only the digits, so the
  // box is not resized.
  scene->label_->setBoxHeight(scene->label_->textHeight() + 2 * runtime::TextField::kGutter);
  scene->addChild(scene->label_);

  // The scene owns the button and the button owns this callback, so a shared pointer here would
  // form a cycle and neither would be freed.
  const std::weak_ptr<PlaceholderScene> weak = scene;
  scene->button_ = PlaceholderButton::create([weak](int taps) {
    if (const auto s = weak.lock()) {
      s->label_->setText(labelText(taps));
    }
  });
  scene->addChild(scene->button_);
  scene->layOut(screenWidth, screenHeight);
  return scene;
}

void PlaceholderScene::layOut(int screenWidth, int screenHeight) {
  // The label and the button as one block in the middle, a gap between them.
  constexpr double GAP = 32;
  // With a label 120 high on a 1024 x 768 screen, the block is 120 + 32 + 72 = 224, top is 272,
  // and the button lands at (392, 424).
  const double block = label_->boxHeight() + GAP + PlaceholderButton::HEIGHT;
  const double top = (screenHeight - block) / 2;
  label_->setPosition(0, top);
  button_->setPosition((screenWidth - PlaceholderButton::WIDTH) / 2,
                       top + label_->boxHeight() + GAP);
}

}  // namespace quintara::app
