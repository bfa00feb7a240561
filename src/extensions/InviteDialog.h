#pragma once
// The social network's friend-invitation dialog as the desktop shows it (a StandInDialog): a
// title, the message and a "closeButton". A click on the close button removes the dialog from
// the stage and then runs `closed` once.
//
// Names: "socialInviteDialog" with "shade" and "panel", and in the panel "title", "message" and
// "closeButton" (whose caption is "label"). Event thread only; nothing runs per frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "extensions/StandInDialog.h"

namespace quintara::extensions {

class InviteDialog : public StandInDialog {
  struct Private {};

 public:
  static constexpr std::string_view NAME = "socialInviteDialog";
  static constexpr std::string_view TITLE = "Invite friends";
  static constexpr std::string_view CLOSE = "Close";

  static std::shared_ptr<InviteDialog> create(const std::string& message,
                                              std::function<void()> closed);
  InviteDialog(Private, const std::string& message, std::function<void()> closed);
  std::string className() const override { return "InviteDialog"; }

  // Removes the dialog and runs `closed`, once; as a click on the close button does.
  void close() { choose(0); }
};

}  // namespace quintara::extensions
