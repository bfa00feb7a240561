/*
 * Draws a two-state button and counts its clicks. The constructor paints the released state and
 * subscribes to the pointer events; create() then adds the caption, and press, release and leave
 * events only switch the picture through draw().
 */
#include "app/PlaceholderButton.h"

#include "runtime/Graphics.h"

namespace quintara::app {

using runtime::PointerEvent;

std::shared_ptr<PlaceholderButton> PlaceholderButton::create(std::function<void(int)> tapped) {
  auto button = std::make_shared<PlaceholderButton>(Private{}, std::move(tapped));
  auto caption = runtime::TextField::create("caption");
  runtime::TextFormat format;
  format.size = 28;
  format.bold = true;
  format.color = 0x3A2300;
  format.align = runtime::TextAlign::Center;
  caption->setDefaultTextFormat(format);
  caption->setSelectable(false);
  caption->setBoxWidth(WIDTH);
  caption->setText("Tap");
  // The height follows from the measured text, so format, width and text must be set first; the
  // centring below then needs this height.
  caption->setBoxHeight(caption->textHeight() + 2 * runtime::TextField::kGutter);
  caption->setPosition(0, (HEIGHT - caption->boxHeight()) / 2);
  button->addChild(caption);
  return button;
}

PlaceholderButton::PlaceholderButton(Private, std::function<void(int)> tapped)
    : tapped_(std::move(tapped)) {
  setName("tapButton");
  setButtonMode(true);
  setMouseChildren(false);
  draw(false);
  down_ = subscribe(PointerEvent::MOUSE_DOWN, [this](runtime::Event&) { draw(true); });
  up_ = subscribe(PointerEvent::MOUSE_UP, [this](runtime::Event&) { draw(false); });
  // Leaving the button restores the released look, since the release may then happen elsewhere.
  out_ = subscribe(PointerEvent::MOUSE_OUT, [this](runtime::Event&) { draw(false); });
  click_ = subscribe(PointerEvent::CLICK, [this](runtime::Event&) {
    // Counted before the callback runs, so the first click reports 1.
    ++taps_;
    if (tapped_) {
      tapped_(taps_);
    }
  });
}

void PlaceholderButton::draw(bool pressed) {
  // Skips needless redraws. pressed_ starts false, so without the empty() test the constructor's
  // draw(false) would paint nothing.
  if (pressed == pressed_ && !graphics().empty()) {
    return;
  }
  pressed_ = pressed;
  auto& g = graphics();
  g.clear();
  const std::uint32_t top = pressed ? 0xC98A1B : 0xFFD36B;
  const std::uint32_t bottom = pressed ? 0xFFD36B : 0xC98A1B;
  g.lineStyle(3, 0x7A4E0B);
  g.beginGradientFill(
      runtime::Gradient::linear({0, 0}, {0, HEIGHT}, {{0, top, 1}, {1, bottom, 1}}));
  g.drawRoundRect(0, 0, WIDTH, HEIGHT, 18);
  g.endFill();
}

}  // namespace quintara::app
