#pragma once
// A status report of the billing extension as the game hears it: one of the eleven types below,
// with `data` the report's text for purchaseInfo (the purchase information, a JSON object with
// "signed" and "signature") and billingExtensionError (the message), none for the others.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Event.h"

namespace quintara::game {

class GoogleBillingEvent : public runtime::Event {
 public:
  static constexpr std::string_view PURCHASE_SUPPORTED = "purchaseSupported";
  static constexpr std::string_view PURCHASE_NOT_SUPPORTED = "purchaseNotSupported";
  static constexpr std::string_view PURCHASE_INFO = "purchaseInfo";
  static constexpr std::string_view RESULT_OK = "resultOk";
  static constexpr std::string_view RESULT_USER_CANCELED = "resultUserCanceled";
  static constexpr std::string_view RESULT_BILLING_UNAVAILABLE = "resultBillingUnavailable";
  static constexpr std::string_view RESULT_DEVELOPER_ERROR = "resultDeveloperError";
  static constexpr std::string_view RESULT_ERROR = "resultError";
  static constexpr std::string_view RESULT_ITEM_UNAVAILABLE = "resultItemUnavailable";
  static constexpr std::string_view RESULT_SERVICE_UNAVAILABLE = "resultServiceUnavailable";
  static constexpr std::string_view BILLING_EXTENSION_ERROR = "billingExtensionError";

  // The event of a native status code and its level; none for a code of no event.
  static std::optional<GoogleBillingEvent> fromStatus(std::string_view code,
                                                      const std::string& level);

  GoogleBillingEvent(std::string type, std::optional<std::string> data)
      : Event(std::move(type)), data_(std::move(data)) {}

  const std::optional<std::string>& data() const { return data_; }

 private:
  std::optional<std::string> data_;
};

}  // namespace quintara::game
