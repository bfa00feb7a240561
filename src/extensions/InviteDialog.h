#pragma once
// The social network's friend-invitation dialog as the desktop shows it: an in-game window over
// everything on the stage, a shade that keeps taps from the game below, a panel with a title, the
// message and a "closeButton". It centres itself on the stage and follows its resizes. A click on
// the close button removes the dialog from the stage and then runs `closed` once.
//
// Names: "socialInviteDialog" with "shade" and "panel", and in the panel "title", "message" and
// "closeButton" (whose caption is "label"). Event thread only; nothing runs per frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/EventDispatcher.h"
#include "runtime/Node.h"
#include "runtime/TextField.h"

namespace quintara::extensions {

class InviteDialog : public runtime::Node {
  struct Private {};

 public:
  static constexpr std::string_view NAME = "socialInviteDialog";
  static constexpr std::string_view TITLE = "Invite friends";
  static constexpr std::string_view CLOSE = "Close";

  static std::shared_ptr<InviteDialog> create(const std::string& message,
                                              std::function<void()> closed);
  InviteDialog(Private, std::function<void()> closed);
  std::string className() const override { return "InviteDialog"; }

  const std::string& message() const { return message_->text(); }
  // Lays the dialog out for a stage of that size (done on joining the stage and on resizes).
  void layOut(double stageWidth, double stageHeight);
  // Removes the dialog and runs `closed`, once; as a click on the close button does.
  void close();

 protected:
  void onStageChanged() override;

 private:
  void drawButton(bool pressed);

  std::function<void()> closed_;
  bool isClosed_ = false;
  runtime::Node::Ptr shade_;
  runtime::Node::Ptr panel_;
  runtime::TextField::Ptr title_;
  runtime::TextField::Ptr message_;
  runtime::Node::Ptr button_;
  runtime::TextField::Ptr buttonLabel_;
  runtime::Subscription resize_;
  runtime::Subscription buttonDown_;
  runtime::Subscription buttonUp_;
  runtime::Subscription buttonOut_;
  runtime::Subscription buttonClick_;
};

}  // namespace quintara::extensions
