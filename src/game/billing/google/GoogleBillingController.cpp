/*
 * Keeps one native billing extension open and links it to the game in both directions. Each
 * operation goes through extension(), which asks context() for the open extension, or opens it,
 * and throws when there is none. Reports travel the other way: the subscription made in context()
 * passes them to onStatus(), which turns them into events and dispatches them to this object's
 * listeners.
 */
#include "game/billing/google/GoogleBillingController.h"

#include <stdexcept>

#include "game/billing/google/GoogleBillingEvent.h"
#include "runtime/Runtime.h"

namespace quintara::game {

GoogleBillingController& GoogleBillingController::getInstance() {
  static GoogleBillingController instance;
  return instance;
}

GoogleBillingController::GoogleBillingController() {
  // Opened at once where the platform has it; otherwise tried again at the next call.
  try {
    context();
  } catch (const std::logic_error&) {
    // No runtime yet.
  }
}

void GoogleBillingController::setIdentifier(std::string identifier) {
  // Setting the same identifier again keeps the open extension and its subscription; a different
  // one drops both, and the next context() call opens the new one.
  if (identifier != identifier_) {
    opened_.reset();
  }
  identifier_ = std::move(identifier);
}

std::shared_ptr<runtime::ExtensionContext> GoogleBillingController::context() {
  if (const auto opened = opened_.get()) {
    return opened->context;
  }
  runtime::Runtime& runtime = runtime::Runtime::current();
  auto extension = runtime.extensions().open(identifier_);
  // Nothing is stored on a failed open, so the next call asks the registry again.
  if (!extension) {
    return nullptr;
  }
  // Context and subscription share one holder, so that resetting opened_ gives up both together
  // and no status subscription is kept for a dropped extension.
  auto opened = std::make_shared<Opened>();
  opened->context = extension;
  opened->status = extension->subscribe(runtime::StatusEvent::STATUS, [this](runtime::Event& e) {
    if (const auto* status = e.as<runtime::StatusEvent>()) {
      onStatus(*status);
    }
  });
  opened_.reset(std::move(opened), runtime.stage().lifeToken());
  return extension;
}

runtime::ExtensionContext& GoogleBillingController::extension() {
  const auto opened = context();
  if (!opened) {
    throw runtime::ExtensionError("the billing extension " + identifier_ +
                                  " is not available on this platform");
  }
  // Held by opened_ for the life of the runtime.
  return *opened;
}

bool GoogleBillingController::available() {
  return context() != nullptr;
}

void GoogleBillingController::onStatus(const runtime::StatusEvent& status) {
  if (auto event = GoogleBillingEvent::fromStatus(status.code(), status.level())) {
    dispatchEvent(*event);
  }
}

bool GoogleBillingController::startBilling() {
  return extension().call("startBilling") == true;
}

void GoogleBillingController::requestPurchase(const std::string& itemId,
                                              const std::string& developerPayload) {
  extension().call("requestPurchase", {{"itemId", itemId}, {"developerPayload", developerPayload}});
}

void GoogleBillingController::confirmNotifications(const std::string& notificationId) {
  extension().call("confirmNotifications", {{"notificationId", notificationId}});
}

void GoogleBillingController::stopBilling() {
  extension().call("stopBilling");
}

bool GoogleBillingController::addNonce(const std::string& nonce) {
  return extension().call("addNonce", {{"nonce", nonce}}) == true;
}

}  // namespace quintara::game
