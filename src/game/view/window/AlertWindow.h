#pragma once
// The notice window of every error and message ("_AlertWindow"): a word-wrapped notice kept
// vertically centred on the window's origin, a close button and a loading circle (hidden). A
// notice longer than the window holds (MAX_NOTICE_LENGTH characters, or the lines that fit above
// the close button) is cut at a whole character and ends with "...".
// Releasing the close button dispatches alertWindowClose, then closes the window.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "game/view/window/BaseWindow.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class MobileButton;

class AlertWindow : public BaseWindow {
 public:
  static constexpr std::string_view CONFIRM = "alertWindowClose";
  // The most characters a notice shows; a longer text is cut and ends with "...".
  static constexpr std::size_t MAX_NOTICE_LENGTH = 200;

  AlertWindow();
  std::string className() const override { return "AlertWindow"; }

  void setNotice(const std::string& text);
  void hideConfirmButton();
  void showLoadingCircle();

  const runtime::TextField& notice() const { return *notice_; }

 private:
  std::shared_ptr<runtime::TextField> notice_;
  runtime::Node::Ptr closeButton_;
  runtime::Node::Ptr loadingCircle_;
  runtime::Subscription closeRelease_;
};

}  // namespace quintara::game
