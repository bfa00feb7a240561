/*
 * Runs the billing sandbox behind one extension context, from the script's calls to the status
 * reports. A request gets a number and an answer callback, which a scripted outcome, a missing key
 * or the player's dialog calls with the result. The callback leads to finish(), which drops stale
 * answers and otherwise signs, keeps and reports the purchase or sends a failure code. Billing
 * must be started before a purchase is requested, and stopping it makes the requests begun so far
 * stale. Nonces wait in a queue until a purchase is made.
 */
#include "extensions/BillingStandIn.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include <nlohmann/json.hpp>

#include "extensions/PurchaseDialog.h"
#include "runtime/DebugOutput.h"
#include "runtime/Loop.h"
#include "runtime/Stage.h"

namespace quintara::extensions {

namespace {

using nlohmann::json;
using runtime::ExtensionError;

// Returns the same object it was given, so the result is valid only as long as the caller's
// arguments.
const json& objectArgs(const json& args, const char* function) {
  if (!args.is_object()) {
    throw ExtensionError(std::string("billing: ") + function + " takes an object of arguments");
  }
  return args;
}

// The type is tested before the text is looked at, since get_ref throws on another type. With
// mayBeEmpty an empty string passes: "" is a valid developerPayload but not a valid itemId.
std::string stringArg(const json& args, const char* function, const char* key, bool mayBeEmpty) {
  const json& object = objectArgs(args, function);
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string() ||
      (!mayBeEmpty && it->get_ref<const std::string&>().empty())) {
    throw ExtensionError(std::string("billing: ") + function + " needs \"" + key + "\", a " +
                         (mayBeEmpty ? "" : "non-empty ") + "string");
  }
  return it->get<std::string>();
}

// No arguments may arrive as null, {} or []; anything else throws.
void noArgs(const json& args, const char* function) {
  if (!args.is_null() && !(args.is_object() && args.empty()) &&
      !(args.is_array() && args.empty())) {
    throw ExtensionError(std::string("billing: ") + function + " takes no arguments");
  }
}

// The whole text must be digits: "12a" stops before the end and "+5" does not parse, so both give
// none. "0" fails the range test, and 9223372036854775808 (2^63) overflows and comes back as an
// error. Leading zeros are accepted, so "007" is 7.
std::optional<std::int64_t> parseNonce(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || text.front() == '-' || ec != std::errc() || ptr != end || value <= 0) {
    return std::nullopt;
  }
  return value;
}

std::int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The report code of each outcome other than a purchase.
const char* failureCode(PurchaseOutcome outcome) {
  switch (outcome) {
    case PurchaseOutcome::Cancel:
      return billing::RESULT_USER_CANCELED;
    case PurchaseOutcome::BillingUnavailable:
      return billing::RESULT_BILLING_UNAVAILABLE;
    case PurchaseOutcome::ItemUnavailable:
      return billing::RESULT_ITEM_UNAVAILABLE;
    case PurchaseOutcome::ServiceUnavailable:
      return billing::RESULT_SERVICE_UNAVAILABLE;
    case PurchaseOutcome::ExtensionError:
      return billing::BILLING_EXTENSION_ERROR;
    // finish() handles a purchase itself, so this case only completes the switch.
    case PurchaseOutcome::Purchase:
      break;
  }
  return billing::RESULT_OK;
}

}  // namespace

std::shared_ptr<runtime::ExtensionContext> BillingStandIn::open(
    const DesktopHost& host, const BillingSettings& settings,
    std::shared_ptr<ExtensionScript> script) {
  auto context = std::make_shared<runtime::ExtensionContext>(settings.identifier, host.loop);
  auto standIn = std::make_shared<BillingStandIn>(Private{}, host, settings, std::move(script));
  standIn->context_ = context;
  standIn->defineFunctions(*context);
  return context;
}

BillingStandIn::BillingStandIn(Private, const DesktopHost& host, const BillingSettings& settings,
                               std::shared_ptr<ExtensionScript> script)
    : host_(host),
      packageName_(settings.packageName),
      script_(script ? std::move(script) : std::make_shared<ExtensionScript>()),
      purchases_(host.stores) {
  // An empty key, or one the signer rejects with an exception, leaves signer_ null. The object
  // still works, but startBilling() reports billing as not supported and no purchase can succeed.
  if (!settings.privateKey.empty()) {
    try {
      signer_ = std::make_unique<SandboxSigner>(settings.privateKey);
    } catch (const std::exception& e) {
      host_.debug.write(e.what());
    }
  }
}

BillingStandIn::~BillingStandIn() {
  // The dialog can outlive this object because the stage holds it too. An answer that still comes
  // from it finds the weak pointer expired and does nothing.
  if (const auto open = dialog_.lock()) {
    open->dismiss();
  }
}

void BillingStandIn::defineFunctions(runtime::ExtensionContext& context) {
  // The functions own the stand-in; it sees its context only weakly, so there is no cycle.
  const auto self = shared_from_this();
  context.defineFunction("startBilling", [self](const json& args) {
    noArgs(args, "startBilling");
    return json(self->startBilling());
  });
  context.defineFunction("requestPurchase", [self](const json& args) {
    self->requestPurchase(stringArg(args, "requestPurchase", "itemId", false),
                          stringArg(args, "requestPurchase", "developerPayload", true));
    return json();
  });
  context.defineFunction("confirmNotifications", [self](const json& args) {
    self->confirmNotifications(stringArg(args, "confirmNotifications", "notificationId", false));
    return json();
  });
  context.defineFunction("stopBilling", [self](const json& args) {
    noArgs(args, "stopBilling");
    self->stopBilling();
    return json();
  });
  context.defineFunction("addNonce", [self](const json& args) {
    // Empty text is let through here so that addNonce() answers false instead of the call
    // throwing.
    return json(self->addNonce(stringArg(args, "addNonce", "nonce", true)));
  });
}

bool BillingStandIn::startBilling() {
  // A second start without a stop in between reports nothing again.
  if (started_) {
    return true;
  }
  started_ = true;
  // Posted before the kept purchases, so the game learns whether billing is supported before any
  // PURCHASE_INFO arrives.
  post(signer_ ? billing::PURCHASE_SUPPORTED : billing::PURCHASE_NOT_SUPPORTED,
       billing::LEVEL_STATUS);
  for (const SandboxPurchase& purchase : purchases_.unconfirmed()) {
    post(billing::PURCHASE_INFO, purchaseInfo(purchase));
  }
  return true;
}

void BillingStandIn::stopBilling() {
  // Cleared before the dialog is dismissed, so an answer given during the dismissal is dropped by
  // finish().
  started_ = false;
  // The count runs on across stops. If purchases 0 and 1 were begun, this becomes 2: after a new
  // start a late answer to 1 is still dropped, while the next request gets number 2 and passes.
  firstLivePurchase_ = purchaseCount_;
  if (const auto open = dialog_.lock()) {
    open->dismiss();
  }
}

void BillingStandIn::requestPurchase(const std::string& itemId,
                                     const std::string& developerPayload) {
  if (!started_) {
    throw ExtensionError("billing: requestPurchase before startBilling");
  }
  // Each request carries its own number, so the answer of the dialog cancelled below is reported
  // for the older request and not for this one.
  const std::uint64_t purchase = purchaseCount_++;
  const std::weak_ptr<BillingStandIn> weak = weak_from_this();
  const auto answer = [weak, purchase, itemId, developerPayload](PurchaseOutcome outcome) {
    if (const auto self = weak.lock()) {
      self->finish(purchase, outcome, itemId, developerPayload);
    }
  };
  if (const auto open = dialog_.lock()) {
    open->cancel();
  }
  if (!signer_) {
    // The next scripted outcome is taken even though its value is not used here, as it would be
    // for a request with a key.
    script_->takePurchase();
    host_.debug.write("billing: no sandbox key (the setting billing.privateKey is empty)");
    host_.loop.schedule(host_.loop.now(),
                        [answer] { answer(PurchaseOutcome::BillingUnavailable); });
    return;
  }
  if (const auto scripted = script_->takePurchase()) {
    // The player answers after the call has returned.
    host_.loop.schedule(host_.loop.now(), [answer, outcome = *scripted] { answer(outcome); });
    return;
  }
  auto dialog = PurchaseDialog::create(itemId, [answer](bool bought) {
    answer(bought ? PurchaseOutcome::Purchase : PurchaseOutcome::Cancel);
  });
  // Only a weak link is kept, so the dialog counts as open until its last owner lets go of it.
  dialog_ = dialog;
  host_.stage.addChild(dialog);
}

void BillingStandIn::finish(std::uint64_t purchase, PurchaseOutcome outcome,
                            const std::string& itemId, const std::string& developerPayload) {
  const auto context = context_.lock();
  // Answers arrive later than the request, so the context may be gone and billing stopped, or
  // stopped and started again. The first two tests cover the former cases and the number covers
  // the last.
  if (!context || !started_ || purchase < firstLivePurchase_) {
    return;
  }
  // makePurchase() uses the signer without a test, so a purchase must not get past this point
  // without one.
  if (outcome == PurchaseOutcome::Purchase && !signer_) {
    outcome = PurchaseOutcome::BillingUnavailable;
  }
  switch (outcome) {
    case PurchaseOutcome::Purchase: {
      const SandboxPurchase made = makePurchase(itemId, developerPayload);
      // Kept first: a purchase reported and then lost to a crash is reported again.
      purchases_.keep(made);
      context->dispatchStatus(billing::RESULT_OK, billing::LEVEL_STATUS);
      // The local shared pointer keeps the context alive even if a handler of the report before
      // this one lets go of it.
      context->dispatchStatus(billing::PURCHASE_INFO, purchaseInfo(made));
      return;
    }
    case PurchaseOutcome::ExtensionError:
      context->dispatchStatus(billing::BILLING_EXTENSION_ERROR,
                              "the billing extension failed (scripted error)");
      return;
    default:
      context->dispatchStatus(failureCode(outcome), billing::LEVEL_STATUS);
      return;
  }
}

SandboxPurchase BillingStandIn::makePurchase(const std::string& itemId,
                                             const std::string& developerPayload) {
  std::int64_t nonce = 0;
  // Added nonces are used in the order they came and removed on use; a random one is drawn only
  // when none is waiting.
  if (!nonces_.empty()) {
    nonce = nonces_.front();
    nonces_.pop_front();
  } else {
    nonce = SandboxSigner::randomNonce();
  }
  const std::string digits = SandboxSigner::randomDigits(17);
  // The 17 digits are split 4-4-4-5: 12345678901234567 gives GPA.1234-5678-9012-34567.
  const std::string orderId = "GPA." + digits.substr(0, 4) + "-" + digits.substr(4, 4) + "-" +
                              digits.substr(8, 4) + "-" + digits.substr(12, 5);
  SandboxPurchase purchase;
  purchase.notificationId = SandboxSigner::randomDigits(19);
  // The keys in the platform's order; the signature covers these very bytes.
  nlohmann::ordered_json order;
  order["notificationId"] = purchase.notificationId;
  order["orderId"] = orderId;
  order["packageName"] = packageName_;
  order["productId"] = itemId;
  order["purchaseTime"] = wallClockMs();
  order["purchaseState"] = 0;
  order["developerPayload"] = developerPayload;
  nlohmann::ordered_json data;
  data["nonce"] = nonce;
  data["orders"] = nlohmann::ordered_json::array({order});
  // Dumped once and kept as text. Building it again could change the bytes, and the signature
  // would no longer match.
  purchase.signedData = data.dump();
  purchase.signature = signer_->sign(purchase.signedData);
  return purchase;
}

// The signed text goes in as a JSON string, so its quotes are escaped here and parsing gives the
// exact signed bytes back. The notification id is not sent separately; the game finds it in the
// order inside that text.
std::string BillingStandIn::purchaseInfo(const SandboxPurchase& purchase) {
  nlohmann::ordered_json info;
  info["signed"] = purchase.signedData;
  info["signature"] = purchase.signature;
  return info.dump();
}

void BillingStandIn::confirmNotifications(const std::string& notificationId) {
  // The result is not used: RESULT_OK is posted for an unknown id as well, and billing need not be
  // started.
  purchases_.confirm(notificationId);
  post(billing::RESULT_OK, billing::LEVEL_STATUS);
}

bool BillingStandIn::addNonce(const std::string& nonce) {
  const auto value = parseNonce(nonce);
  // Compared as numbers, so "7" and "007" count as the same nonce.
  if (!value || std::find(nonces_.begin(), nonces_.end(), *value) != nonces_.end()) {
    return false;
  }
  nonces_.push_back(*value);
  return true;
}

void BillingStandIn::post(const char* code, std::string level) {
  if (const auto context = context_.lock()) {
    context->postStatus(code, std::move(level));
  }
}

}  // namespace quintara::extensions
