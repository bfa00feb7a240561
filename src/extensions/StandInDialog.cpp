/*
 * Builds a modal window out of plain nodes and keeps it fitted to the stage. The constructor makes
 * the shade, the panel, its texts and its buttons once; layOut then places them and redraws the
 * shade and the panel, first for an assumed size and again when the dialog joins a stage or that
 * stage is resized. Pointer events on a button change its look through drawButton, and a click
 * goes to choose. Both choose and dismiss pass through removeOnce, whose flag lets just the first
 * closing take effect.
 */
#include "extensions/StandInDialog.h"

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

// The field wraps at its box width and sizes its height to the text, which layOut relies on when
// it stacks the title, the message and the buttons.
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

StandInDialog::StandInDialog(std::string name, const std::string& title, const std::string& message,
                             const std::vector<Button>& buttons, Chosen chosen)
    : chosen_(std::move(chosen)) {
  setName(std::move(name));

  // The shade takes the taps meant for the game under the dialog and does nothing with them.
  shade_ = Node::create("shade");
  addChild(shade_);

  panel_ = Node::create("panel");
  addChild(panel_);
  title_ = makeText("title", 24, 0xF5D27A, true, runtime::TextAlign::Center);
  title_->setText(title);
  panel_->addChild(title_);
  message_ = makeText("message", 18, 0xFFF6E0, false, runtime::TextAlign::Center);
  message_->setText(message);
  panel_->addChild(message_);

  buttons_.reserve(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Control& control = buttons_.emplace_back();
    control.primary = buttons[i].primary;
    control.node = Node::create(buttons[i].name);
    control.node->setButtonMode(true);
    control.node->setMouseChildren(false);
    auto label = makeText("label", 20, control.primary ? 0x123A1C : 0xFFF6E0, true,
                          runtime::TextAlign::Center);
    // A caption stays on one line in a box as wide as the button. The text must be set before its
    // height is measured; a box 30 high then sits at y = (46 - 30) / 2 = 8.
    label->setWordWrap(false);
    label->setAutoSize(runtime::TextAutoSize::None);
    label->setBoxWidth(kButtonWidth);
    label->setText(buttons[i].caption);
    label->setBoxHeight(label->textHeight() + 2 * TextField::kGutter);
    label->setY((kButtonHeight - label->boxHeight()) / 2);
    control.node->addChild(label);
    panel_->addChild(control.node);
    drawButton(control, false);

    Node& node = *control.node;
    // The handlers capture the index and look the control up when they run. They also capture
    // `this`, so their subscriptions are kept in the control, which the dialog owns.
    const auto look = [this, i](bool pressed) {
      return [this, i, pressed](runtime::Event&) { drawButton(buttons_[i], pressed); };
    };
    control.subscriptions.push_back(node.subscribe(PointerEvent::MOUSE_DOWN, look(true)));
    control.subscriptions.push_back(node.subscribe(PointerEvent::MOUSE_UP, look(false)));
    control.subscriptions.push_back(node.subscribe(PointerEvent::MOUSE_OUT, look(false)));
    control.subscriptions.push_back(
        node.subscribe(PointerEvent::CLICK, [this, i](runtime::Event&) { choose(i); }));
  }
  // Gives everything a size before there is a stage; at a width of 600 the panel is exactly 560
  // wide. The buttons must exist by now.
  layOut(kMaxPanelWidth + 2 * kMargin, 400);
}

void StandInDialog::layOut(double stageWidth, double stageHeight) {
  const double panelWidth = std::clamp(stageWidth - 2 * kMargin, kMinPanelWidth, kMaxPanelWidth);
  const double textWidth = panelWidth - 2 * kPadding;

  title_->setBoxWidth(textWidth);
  title_->setPosition(kPadding, kPadding);
  message_->setBoxWidth(textWidth);
  message_->setPosition(kPadding, title_->y() + title_->boxHeight() + kGap);
  // Buttons that do not fit side by side go one under the other.
  const double count = static_cast<double>(buttons_.size());
  const bool inRow = count * kButtonWidth + (count - 1) * kGap <= textWidth;
  // At a text width of 512 three buttons need 482 and share a row; four need 648 and stack to 4 *
  // 46 + 3 * 16 = 232. Without the empty case, no buttons would count as a row and reserve 46.
  const double buttonsHeight = buttons_.empty() ? 0
                               : inRow          ? kButtonHeight
                                                : count * kButtonHeight + (count - 1) * kGap;
  // A message taller than the stage allows is cut, so the panel and its buttons stay on screen.
  const double around = message_->y() + kGap + buttonsHeight + kPadding + 2 * kMargin;
  // With the message at y = 70 and one row of buttons, `around` is 196, so a stage 400 high leaves
  // the message 204. A shorter message keeps its own height.
  const double messageHeight =
      std::min(message_->boxHeight(), std::max(kMinMessageHeight, stageHeight - around));
  message_->setClipRect(
      messageHeight < message_->boxHeight()
          ? std::optional<runtime::Rect>(runtime::Rect{0, 0, textWidth, messageHeight})
          : std::nullopt);
  const double buttonsTop = message_->y() + messageHeight + kGap;
  const double rowWidth = count * kButtonWidth + (count - 1) * kGap;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const double step = static_cast<double>(i) * (inRow ? kButtonWidth + kGap : 0);
    // Two buttons in a panel 560 wide start at x = 122 and 288; stacked ones share one x and lie
    // 62 apart.
    buttons_[i].node->setPosition(
        inRow ? (panelWidth - rowWidth) / 2 + step : (panelWidth - kButtonWidth) / 2,
        buttonsTop + (inRow ? 0 : static_cast<double>(i) * (kButtonHeight + kGap)));
  }
  const double panelHeight = buttonsTop + buttonsHeight + kPadding;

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

void StandInDialog::drawButton(const Control& control, bool pressed) {
  const std::uint32_t light = control.primary ? 0x8FE09A : 0x8C7A66;
  const std::uint32_t dark = control.primary ? 0x3E9B4F : 0x4E4034;
  const std::uint32_t top = pressed ? dark : light;
  const std::uint32_t bottom = pressed ? light : dark;
  auto& g = control.node->graphics();
  g.clear();
  g.lineStyle(2, control.primary ? 0x1D5A2A : 0x2A2018);
  g.beginGradientFill(
      runtime::Gradient::linear({0, 0}, {0, kButtonHeight}, {{0, top, 1}, {1, bottom, 1}}));
  g.drawRoundRect(0, 0, kButtonWidth, kButtonHeight, 14);
  g.endFill();
}

// Returns true for the first closing only. The flag is set before the removal, so a call that
// arrives during it already finds the dialog closed.
bool StandInDialog::removeOnce() {
  if (isClosed_) {
    return false;
  }
  isClosed_ = true;
  removeFromParent();
  return true;
}

void StandInDialog::choose(std::size_t button) {
  // Hold on: removal may drop the stage's reference, and `chosen` may start another dialog.
  const auto self = shared_from_this();
  if (!removeOnce()) {
    return;
  }
  // Moved into a local, so the callback and its captures are released when this call ends, even if
  // the dialog lives on.
  if (const auto chosen = std::move(chosen_)) {
    chosen(button);
  }
}

void StandInDialog::dismiss() {
  const auto self = shared_from_this();
  removeOnce();
  chosen_ = nullptr;
}

void StandInDialog::onStageChanged() {
  runtime::Stage* stage = this->stage();
  if (stage == nullptr) {
    // Off the stage there is no size to follow; joining one again lays the dialog out and
    // subscribes anew.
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
