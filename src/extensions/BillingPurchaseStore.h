#pragma once
// The purchases the billing sandbox has reported but the game has not confirmed yet, kept in the
// local store "billingPurchases" as {"unconfirmed": [{"notificationId", "signed", "signature"}]}
// in the order they were made, so that a purchase interrupted before its confirmation is
// reported again at the next start of billing, in this run or a later one. Each change is written
// at once: a purchase is kept before it is reported. The signed text and its signature are the
// purchase's receipt, not a secret. Event thread only.

#include <string>
#include <vector>

namespace quintara::runtime {
class LocalStores;
}

namespace quintara::extensions {

struct SandboxPurchase {
  std::string notificationId;
  std::string signedData;
  std::string signature;
  bool operator==(const SandboxPurchase&) const = default;
};

class BillingPurchaseStore {
 public:
  static constexpr const char* STORE = "billingPurchases";
  static constexpr const char* UNCONFIRMED = "unconfirmed";

  // The stores must outlive this object.
  explicit BillingPurchaseStore(runtime::LocalStores& stores);

  // In the order kept; entries that are not purchases are skipped.
  std::vector<SandboxPurchase> unconfirmed() const;
  // Throws runtime::ExtensionError when the store cannot be had; a failed write stays on the
  // debug output and is retried at the store's next flush.
  void keep(const SandboxPurchase& purchase);
  // Forgets the purchase of that notification; false when none is kept under it.
  bool confirm(const std::string& notificationId);

 private:
  runtime::LocalStores& stores_;
};

}  // namespace quintara::extensions
