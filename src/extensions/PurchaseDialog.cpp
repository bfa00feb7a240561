/*
 * Builds the purchase dialog on StandInDialog and turns the index of the chosen button into the
 * yes or no that the caller's callback receives.
 */
#include "extensions/PurchaseDialog.h"

namespace quintara::extensions {

std::shared_ptr<PurchaseDialog> PurchaseDialog::create(const std::string& itemId,
                                                       std::function<void(bool)> answered) {
  return std::make_shared<PurchaseDialog>(Private{}, itemId, std::move(answered));
}

PurchaseDialog::PurchaseDialog(Private, const std::string& itemId,
                               std::function<void(bool)> answered)
    : StandInDialog(
          std::string(NAME), std::string(TITLE),
          "Buy \"" + itemId + "\" from the billing sandbox?\nNothing is charged.",
          {{"confirmButton", std::string(BUY), true}, {"cancelButton", std::string(CANCEL), false}},
          [answered = std::move(answered)](std::size_t button) {
            if (answered) {
              // Indexes follow the button list above: confirmButton is 0 and gives true,
              // cancelButton is 1 and gives false. confirm and cancel rely on the same order.
              answered(button == 0);
            }
          }) {}

}  // namespace quintara::extensions
