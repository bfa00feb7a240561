#pragma once
// The billing sandbox's purchase dialog as the desktop shows it (a StandInDialog): a title, what
// is bought and two buttons. A click on "confirmButton" or "cancelButton" removes the dialog and
// then runs `answered` once with true (buy) or false (cancel).
//
// Names: "billingPurchaseDialog" with "shade" and "panel", and in the panel "title", "message",
// "confirmButton" and "cancelButton" (each with its caption "label"). Event thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "extensions/StandInDialog.h"

namespace quintara::extensions {

class PurchaseDialog : public StandInDialog {
  struct Private {};

 public:
  static constexpr std::string_view NAME = "billingPurchaseDialog";
  static constexpr std::string_view TITLE = "Confirm purchase";
  static constexpr std::string_view BUY = "Buy";
  static constexpr std::string_view CANCEL = "Cancel";

  static std::shared_ptr<PurchaseDialog> create(const std::string& itemId,
                                                std::function<void(bool bought)> answered);
  PurchaseDialog(Private, const std::string& itemId, std::function<void(bool)> answered);
  std::string className() const override { return "PurchaseDialog"; }

  // As a click on the buy or the cancel button does.
  void confirm() { choose(0); }
  void cancel() { choose(1); }
};

}  // namespace quintara::extensions
