#pragma once
// In-app billing on the desktop: a sandbox that sells every item id for nothing. A purchase is
// answered by the player in an in-game dialog (PurchaseDialog: buy or cancel), or at once by the
// outcome a test scripted (ExtensionScript "billing"). A bought item is reported as the platform
// reports it: signed purchase data (one order for the item, a fresh nonce, order id and
// notification id, "developerPayload" the given payload) with the sandbox's Ed25519 signature
// over its exact text (SandboxSigner, from the secret setting billing.privateKey). The purchase
// is kept (BillingPurchaseStore) until the game confirms its notification, and reported again at
// every start of billing until then, in this run or a later one.
//
// Functions (arguments are a JSON object; a missing or wrong argument throws ExtensionError):
//   "startBilling"                         -> true; later PURCHASE_SUPPORTED (or
//                                           PURCHASE_NOT_SUPPORTED without a sandbox key), then
//                                           one PURCHASE_INFO per unconfirmed purchase, oldest
//                                           first
//   "requestPurchase" {"itemId": string, "developerPayload": string}
//                                           needs started billing; opens the dialog (an open one
//                                           is answered as cancelled first) unless an outcome is
//                                           scripted; later the outcome's reports (below)
//   "confirmNotifications" {"notificationId": string}  forgets that purchase (if kept); later
//                                           RESULT_OK
//   "stopBilling"                          no more purchase reports; an open dialog is dismissed
//   "addNonce" {"nonce": string}           -> true when the text is a decimal from 1 to 2^63 - 1
//                                           not already waiting: the next purchases sign the
//                                           added nonces in order before random ones
//
// Status reports (StatusEvent code / level), always after the call that caused them, from the loop:
//   purchase             RESULT_OK / "status", then PURCHASE_INFO / {"signed": <the signed
//                        text>, "signature": <base64>}
//   cancel               RESULT_USER_CANCELED / "status"
//   billingUnavailable   RESULT_BILLING_UNAVAILABLE / "status" (also every purchase without a
//                        sandbox key)
//   itemUnavailable      RESULT_ITEM_UNAVAILABLE / "status"
//   serviceUnavailable   RESULT_SERVICE_UNAVAILABLE / "status"
//   extensionError       BILLING_EXTENSION_ERROR / <message>
// Reports of a purchase whose billing stopped before it was answered are dropped. Nothing about
// the key reaches the logs. Event thread only; the host's services must outlive the contexts
// this opens.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "extensions/BillingPurchaseStore.h"
#include "extensions/DesktopExtensionSettings.h"
#include "extensions/DesktopHost.h"
#include "extensions/ExtensionScript.h"
#include "extensions/SandboxSigner.h"
#include "runtime/NativeExtension.h"

namespace quintara::extensions {

class PurchaseDialog;

namespace billing {
constexpr const char* PURCHASE_SUPPORTED = "PURCHASE_SUPPORTED";
constexpr const char* PURCHASE_NOT_SUPPORTED = "PURCHASE_NOT_SUPPORTED";
constexpr const char* PURCHASE_INFO = "PURCHASE_INFO";
constexpr const char* RESULT_OK = "RESULT_OK";
constexpr const char* RESULT_USER_CANCELED = "RESULT_USER_CANCELED";
constexpr const char* RESULT_BILLING_UNAVAILABLE = "RESULT_BILLING_UNAVAILABLE";
constexpr const char* RESULT_ITEM_UNAVAILABLE = "RESULT_ITEM_UNAVAILABLE";
constexpr const char* RESULT_SERVICE_UNAVAILABLE = "RESULT_SERVICE_UNAVAILABLE";
constexpr const char* BILLING_EXTENSION_ERROR = "BILLING_EXTENSION_ERROR";
constexpr const char* LEVEL_STATUS = "status";
}  // namespace billing

class BillingStandIn : public std::enable_shared_from_this<BillingStandIn> {
  struct Private {};

 public:
  // A new context under the settings' identifier with the functions above; each context has its
  // own stand-in, and all of them share the script and the kept purchases.
  static std::shared_ptr<runtime::ExtensionContext> open(const DesktopHost& host,
                                                         const BillingSettings& settings,
                                                         std::shared_ptr<ExtensionScript> script);

  BillingStandIn(Private, const DesktopHost& host, const BillingSettings& settings,
                 std::shared_ptr<ExtensionScript> script);
  // Dismisses an open dialog.
  ~BillingStandIn();
  BillingStandIn(const BillingStandIn&) = delete;
  BillingStandIn& operator=(const BillingStandIn&) = delete;

  bool startBilling();
  void requestPurchase(const std::string& itemId, const std::string& developerPayload);
  void confirmNotifications(const std::string& notificationId);
  void stopBilling();
  bool addNonce(const std::string& nonce);

  bool started() const { return started_; }
  bool hasKey() const { return signer_ != nullptr; }

 private:
  void defineFunctions(runtime::ExtensionContext& context);
  void post(const char* code, std::string level);
  // Runs the outcome of purchase number `purchase` unless billing stopped since it began.
  void finish(std::uint64_t purchase, PurchaseOutcome outcome, const std::string& itemId,
              const std::string& developerPayload);
  SandboxPurchase makePurchase(const std::string& itemId, const std::string& developerPayload);
  static std::string purchaseInfo(const SandboxPurchase& purchase);

  DesktopHost host_;
  std::string packageName_;
  std::unique_ptr<SandboxSigner> signer_;
  std::shared_ptr<ExtensionScript> script_;
  BillingPurchaseStore purchases_;
  std::weak_ptr<runtime::ExtensionContext> context_;
  bool started_ = false;
  // Purchases begun since the last start; a stop makes the earlier ones stale.
  std::uint64_t purchaseCount_ = 0;
  std::uint64_t firstLivePurchase_ = 0;
  std::deque<std::int64_t> nonces_;
  std::weak_ptr<PurchaseDialog> dialog_;
};

}  // namespace quintara::extensions
