#include "extensions/InviteDialog.h"

#include <algorithm>

#include "runtime/Event.h"
#include "runtime/Graphics.h"
#include "runtime/Stage.h"

namespace quintara::extensions {

namespace {

using runtime::PointerEvent;
using runtime::TextField;

constexpr double kMaxPanelWidth = 560;
constexpr double kMinPanelWidth = 240;
constexpr double kMargin = 20;   // between the panel and the stage's edges
constexpr double kPadding = 24;  // inside the panel
constexpr double kGap = 16;
constexpr double kButtonWidth = 150;
constexpr double kButtonHeight = 46;
constexpr double kMinMessageHeight = 24;  // about one line

TextField::Ptr makeText(const char* name, double size, std::uint32_t color, bool bold,
                        runtime::TextAlign align) {
  auto field = TextField::create(name);
  runtime::TextFormat format;
  format.size = size;
  format.color = color;
  format.bold = bold;
  format.align = align;
  field->setDefaultTextFormat(format);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setMultiline(true);
  field->setWordWrap(true);
  field->setAutoSize(runtime::TextAutoSize::Left);
  return field;
}

}  // namespace

std::shared_ptr<InviteDialog> InviteDialog::create(const std::string& message,
                                                   std::function<void()> closed) {
  auto dialog = std::make_shared<InviteDialog>(Private{}, std::move(closed));
  dialog->message_->setText(message);
  dialog->layOut(kMaxPanelWidth + 2 * kMargin, 400);
  return dialog;
}

InviteDialog::InviteDialog(Private, std::function<void()> closed) : closed_(std::move(closed)) {
  setName(std::string(NAME));

  // The shade takes the taps meant for the game under the dialog and does nothing with them.
  shade_ = Node::create("shade");
  addChild(shade_);

  panel_ = Node::create("panel");
  addChild(panel_);
  title_ = makeText("title", 24, 0xF5D27A, true, runtime::TextAlign::Center);
  title_->setText(TITLE);
  panel_->addChild(title_);
  message_ = makeText("message", 18, 0xFFF6E0, false, runtime::TextAlign::Center);
  panel_->addChild(message_);

  button_ = Node::create("closeButton");
  button_->setButtonMode(true);
  button_->setMouseChildren(false);
  buttonLabel_ = makeText("label", 20, 0x123A1C, true, runtime::TextAlign::Center);
  buttonLabel_->setWordWrap(false);
  buttonLabel_->setAutoSize(runtime::TextAutoSize::None);
  buttonLabel_->setBoxWidth(kButtonWidth);
  buttonLabel_->setText(CLOSE);
  buttonLabel_->setBoxHeight(buttonLabel_->textHeight() + 2 * TextField::kGutter);
  buttonLabel_->setY((kButtonHeight - buttonLabel_->boxHeight()) / 2);
  button_->addChild(buttonLabel_);
  panel_->addChild(button_);
  drawButton(false);

  buttonDown_ =
      button_->subscribe(PointerEvent::MOUSE_DOWN, [this](runtime::Event&) { drawButton(true); });
  buttonUp_ =
      button_->subscribe(PointerEvent::MOUSE_UP, [this](runtime::Event&) { drawButton(false); });
  buttonOut_ =
      button_->subscribe(PointerEvent::MOUSE_OUT, [this](runtime::Event&) { drawButton(false); });
  buttonClick_ = button_->subscribe(PointerEvent::CLICK, [this](runtime::Event&) { close(); });
}

void InviteDialog::layOut(double stageWidth, double stageHeight) {
  const double panelWidth = std::clamp(stageWidth - 2 * kMargin, kMinPanelWidth, kMaxPanelWidth);
  const double textWidth = panelWidth - 2 * kPadding;

  title_->setBoxWidth(textWidth);
  title_->setPosition(kPadding, kPadding);
  message_->setBoxWidth(textWidth);
  message_->setPosition(kPadding, title_->y() + title_->boxHeight() + kGap);
  // A message taller than the stage allows is cut, so the panel and its button stay on screen.
  const double around = message_->y() + kGap + kButtonHeight + kPadding + 2 * kMargin;
  const double messageHeight =
      std::min(message_->boxHeight(), std::max(kMinMessageHeight, stageHeight - around));
  message_->setClipRect(
      messageHeight < message_->boxHeight()
          ? std::optional<runtime::Rect>(runtime::Rect{0, 0, textWidth, messageHeight})
          : std::nullopt);
  button_->setPosition((panelWidth - kButtonWidth) / 2, message_->y() + messageHeight + kGap);
  const double panelHeight = button_->y() + kButtonHeight + kPadding;

  auto& panel = panel_->graphics();
  panel.clear();
  panel.lineStyle(3, 0xD4A640);
  panel.beginGradientFill(
      runtime::Gradient::linear({0, 0}, {0, panelHeight}, {{0, 0x4A3320, 1}, {1, 0x1F140B, 1}}));
  panel.drawRoundRect(0, 0, panelWidth, panelHeight, 18);
  panel.endFill();
  panel.lineStyle(1, 0xFFE9A8, 0.35);
  panel.moveTo(18, 4);
  panel.lineTo(panelWidth - 18, 4);
  panel_->setPosition(std::max(0.0, (stageWidth - panelWidth) / 2),
                      std::max(0.0, (stageHeight - panelHeight) / 2));

  auto& shade = shade_->graphics();
  shade.clear();
  shade.beginFill(0x000000, 0.55);
  shade.drawRect(0, 0, std::max(stageWidth, 1.0), std::max(stageHeight, 1.0));
  shade.endFill();
}

void InviteDialog::drawButton(bool pressed) {
  const std::uint32_t top = pressed ? 0x3E9B4F : 0x8FE09A;
  const std::uint32_t bottom = pressed ? 0x8FE09A : 0x3E9B4F;
  auto& g = button_->graphics();
  g.clear();
  g.lineStyle(2, 0x1D5A2A);
  g.beginGradientFill(
      runtime::Gradient::linear({0, 0}, {0, kButtonHeight}, {{0, top, 1}, {1, bottom, 1}}));
  g.drawRoundRect(0, 0, kButtonWidth, kButtonHeight, 14);
  g.endFill();
}

void InviteDialog::close() {
  if (isClosed_) {
    return;
  }
  isClosed_ = true;
  // Hold on: removal may drop the stage's reference, and `closed` may start another dialog.
  const auto self = shared_from_this();
  removeFromParent();
  if (const auto closed = std::move(closed_)) {
    closed();
  }
}

void InviteDialog::onStageChanged() {
  runtime::Stage* stage = this->stage();
  if (stage == nullptr) {
    resize_.reset();
    return;
  }
  layOut(stage->stageWidth(), stage->stageHeight());
  resize_ = stage->subscribe(runtime::Event::RESIZE, [this](runtime::Event&) {
    if (runtime::Stage* s = this->stage()) {
      layOut(s->stageWidth(), s->stageHeight());
    }
  });
}

}  // namespace quintara::extensions
