#pragma once
// The in-game window a desktop stand-in shows where the phone would show the platform's own
// dialog: over everything on the stage, a shade that keeps taps from the game below, a panel with
// a title, a message and a row of buttons. It centres itself on the stage and follows its
// resizes. A click on a button removes the dialog from the stage and then runs `chosen` once with
// the button's index; dismiss() removes it without running anything.
//
// Names: the dialog's own name with "shade" and "panel", and in the panel "title", "message" and
// each button by its name (whose caption is "label"). Event thread only; nothing runs per frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/Node.h"
#include "runtime/TextField.h"

namespace quintara::extensions {

class StandInDialog : public runtime::Node {
 public:
  struct Button {
    std::string name;
    std::string caption;
    bool primary = true;  // green; otherwise the muted look of a way out
  };
  using Chosen = std::function<void(std::size_t button)>;

  StandInDialog(std::string name, const std::string& title, const std::string& message,
                const std::vector<Button>& buttons, Chosen chosen);
  std::string className() const override { return "StandInDialog"; }

  const std::string& message() const { return message_->text(); }
  // Lays the dialog out for a stage of that size (done on joining the stage and on resizes).
  void layOut(double stageWidth, double stageHeight);
  // Removes the dialog and runs `chosen` with `button`, once; as a click on that button does.
  void choose(std::size_t button);
  // Removes the dialog; `chosen` never runs.
  void dismiss();
  bool answered() const { return isClosed_; }

 protected:
  void onStageChanged() override;

 private:
  struct Control {
    runtime::Node::Ptr node;
    bool primary;
    std::vector<runtime::Subscription> subscriptions;
  };
  void drawButton(const Control& control, bool pressed);
  bool removeOnce();

  Chosen chosen_;
  bool isClosed_ = false;
  runtime::Node::Ptr shade_;
  runtime::Node::Ptr panel_;
  runtime::TextField::Ptr title_;
  runtime::TextField::Ptr message_;
  std::vector<Control> buttons_;
  runtime::Subscription resize_;
};

}  // namespace quintara::extensions
