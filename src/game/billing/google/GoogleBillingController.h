#pragma once
// The maker's billing wrapper over the in-app billing native extension. Each operation calls the
// extension's function of the same name and returns its result; the extension's status reports
// come out of this dispatcher as GoogleBillingEvents (a code of no event dispatches nothing).
// The singleton opens the extension by its identifier (a setting under the maker's prefix
// viv.izevovorovuvaz) from the runtime's registry when it is first needed, and listens to it from
// then on. Without the extension on the platform every operation throws runtime::ExtensionError,
// as does the extension for a call it refuses; callers decide what a failure means. Event thread
// only.

#include <memory>
#include <string>
#include <string_view>

#include "game/supportClass/RuntimeBound.h"
#include "runtime/EventDispatcher.h"
#include "runtime/NativeExtension.h"

namespace quintara::game {

class GoogleBillingController : public runtime::EventDispatcher {
 public:
  static constexpr std::string_view DEFAULT_IDENTIFIER = "viv.izevovorovuvaz.GoogleBilling";

  // The first call creates the controller and opens the extension.
  static GoogleBillingController& getInstance();

  // Which extension to open; an already opened one is dropped.
  void setIdentifier(std::string identifier);
  const std::string& identifier() const { return identifier_; }
  // Whether the platform has the extension (opening it if need be).
  bool available();

  // "startBilling" -> its boolean (false for an answer that is not one).
  bool startBilling();
  // "requestPurchase" {"itemId", "developerPayload"}.
  void requestPurchase(const std::string& itemId, const std::string& developerPayload);
  // "confirmNotifications" {"notificationId"}.
  void confirmNotifications(const std::string& notificationId);
  // "stopBilling".
  void stopBilling();
  // "addNonce" {"nonce"} -> its boolean.
  bool addNonce(const std::string& nonce);

 private:
  GoogleBillingController();
  runtime::ExtensionContext& extension();
  std::shared_ptr<runtime::ExtensionContext> context();
  void onStatus(const runtime::StatusEvent& status);

  struct Opened {
    std::shared_ptr<runtime::ExtensionContext> context;
    runtime::Subscription status;
  };

  std::string identifier_{DEFAULT_IDENTIFIER};
  RuntimeBound<Opened> opened_;
};

}  // namespace quintara::game
