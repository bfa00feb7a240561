#pragma once
// What the desktop stand-ins do next, as a test scripts it through the automation port's
// `extensions` method (params: "social": "success" | "cancel" | "fail" | "error", "socialProfile":
// object | null, "billing": "purchase" | "cancel" | "billingUnavailable" | "itemUnavailable" |
// "serviceUnavailable" | "extensionError" | null). Shared by the stand-ins and the port; event
// thread only.
//
// - "social" is the outcome of the next sign-in only: the sign-in takes it and the script goes
//   back to "success", the default.
// - "socialProfile" is a JSON merge patch (RFC 7396) laid over every profile the social network
//   delivers from now on: a string replaces that field, null removes it; "socialProfile": null
//   drops the patch. Its keys are the profile's "id", "username", "name", "email", "gender" and
//   "birthday".
// - "billing" is the outcome of the next purchase only, decided at once without the purchase
//   dialog; the purchase takes it and the script goes back to null: the player answers the
//   dialog. null drops a scripted outcome.
// Each params key has its own entry in a table.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quintara::extensions {

enum class SignInOutcome { Success, Cancel, Fail, Error };
enum class PurchaseOutcome {
  Purchase,
  Cancel,
  BillingUnavailable,
  ItemUnavailable,
  ServiceUnavailable,
  ExtensionError
};

// "success", "cancel", "fail", "error".
std::string_view signInOutcomeName(SignInOutcome outcome);
std::optional<SignInOutcome> parseSignInOutcome(std::string_view name);
// "purchase", "cancel", "billingUnavailable", "itemUnavailable", "serviceUnavailable",
// "extensionError".
std::string_view purchaseOutcomeName(PurchaseOutcome outcome);
std::optional<PurchaseOutcome> parsePurchaseOutcome(std::string_view name);

// A params object the script cannot use; the port answers it as bad params (-32602).
class ScriptError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class ExtensionScript {
 public:
  SignInOutcome nextSignIn() const { return nextSignIn_; }
  void setNextSignIn(SignInOutcome outcome) { nextSignIn_ = outcome; }
  // The outcome for the sign-in starting now; the script goes back to Success.
  SignInOutcome takeSignIn();

  // None, or a JSON object.
  const std::optional<nlohmann::json>& profilePatch() const { return profilePatch_; }
  // Throws ScriptError for a patch that is not a profile patch (see above).
  void setProfilePatch(std::optional<nlohmann::json> patch);
  // The profile with the patch laid over it.
  nlohmann::json patchedProfile(nlohmann::json profile) const;

  // None: the purchase dialog decides.
  const std::optional<PurchaseOutcome>& nextPurchase() const { return nextPurchase_; }
  void setNextPurchase(std::optional<PurchaseOutcome> outcome) { nextPurchase_ = outcome; }
  // The outcome for the purchase starting now; the script goes back to none.
  std::optional<PurchaseOutcome> takePurchase();

  // Applies the `extensions` params: every key is checked before anything changes, so a refused
  // request changes nothing. Null params change nothing. Returns the script as toJson() gives it.
  nlohmann::json apply(const nlohmann::json& params);
  // {"social": "<next outcome>", "socialProfile": <patch or null>,
  //  "billing": "<next purchase outcome>" or null}
  nlohmann::json toJson() const;

 private:
  SignInOutcome nextSignIn_ = SignInOutcome::Success;
  std::optional<nlohmann::json> profilePatch_;
  std::optional<PurchaseOutcome> nextPurchase_;
};

}  // namespace quintara::extensions
