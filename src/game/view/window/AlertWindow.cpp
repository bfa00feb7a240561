#include "game/view/window/AlertWindow.h"

#include <string_view>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"

namespace quintara::game {

AlertWindow::AlertWindow() {
  addContent("_AlertWindow");
  notice_ = part<runtime::TextField>(*content, "notice");
  notice_->setWordWrap(true);
  notice_->setAutoSize(runtime::TextAutoSize::Center);
  closeButton_ = part<runtime::Node>(*content, "closeButton");
  loadingCircle_ = part<runtime::Node>(*content, "loadingCircle");
  loadingCircle_->setVisible(false);
  closeRelease_ = closeButton_->subscribe(runtime::PointerEvent::MOUSE_UP, [this](runtime::Event&) {
    const runtime::Node::Ptr keep = shared_from_this();
    const runtime::NodeRef self(this);
    dispatch(CONFIRM);
    if (self) {
      close(NO_EFFECT);
    }
  });
}

namespace {

constexpr std::string_view kEllipsis = "...";
// Room kept between the notice and the close button below it.
constexpr double kButtonGap = 8;

// Byte offsets of the first `limit` + 1 characters of a UTF-8 text (at most), so that a cut
// never splits one; the last is the text's end when it has no more than `limit`.
std::vector<std::size_t> characterStarts(const std::string& text, std::size_t limit) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size() && starts.size() <= limit; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      starts.push_back(i);
    }
  }
  if (starts.size() <= limit) {
    starts.push_back(text.size());
  }
  return starts;
}

std::string cutAt(const std::string& text, std::size_t bytes) {
  std::string cut = text.substr(0, bytes);
  while (!cut.empty() && (cut.back() == ' ' || cut.back() == '\n')) {
    cut.pop_back();
  }
  return cut + std::string(kEllipsis);
}

}  // namespace

void AlertWindow::setNotice(const std::string& text) {
  // A server's text may be any length: laying out all of it would stall the game, and the
  // window holds a few lines. Only a bounded beginning is ever laid out.
  const std::vector<std::size_t> starts = characterStarts(text, MAX_NOTICE_LENGTH);
  const std::size_t count = starts.size() - 1;
  const bool tooLong = starts.back() < text.size();
  notice_->setText(tooLong ? cutAt(text, starts.back()) : text);
  const double room = 2 * (closeButton_->y() - kButtonGap);
  if (notice_->height() > room) {
    // The longest beginning that fits with its "...", found in a few layouts of short texts.
    std::size_t fits = 0;
    std::size_t over = count;
    while (over - fits > 1) {
      const std::size_t middle = (fits + over) / 2;
      notice_->setText(cutAt(text, starts[middle]));
      (notice_->height() <= room ? fits : over) = middle;
    }
    notice_->setText(cutAt(text, starts[fits]));
  }
  notice_->setY(-notice_->height() / 2);
}

void AlertWindow::hideConfirmButton() {
  closeButton_->setVisible(false);
}

void AlertWindow::showLoadingCircle() {
  loadingCircle_->setVisible(true);
  if (auto clip = std::dynamic_pointer_cast<runtime::Clip>(loadingCircle_)) {
    clip->play();
  }
}

}  // namespace quintara::game
