#include "extensions/ExtensionScript.h"

#include <array>
#include <utility>

namespace quintara::extensions {

namespace {

constexpr std::array<std::pair<SignInOutcome, std::string_view>, 4> kOutcomes{{
    {SignInOutcome::Success, "success"},
    {SignInOutcome::Cancel, "cancel"},
    {SignInOutcome::Fail, "fail"},
    {SignInOutcome::Error, "error"},
}};

constexpr std::array<std::pair<PurchaseOutcome, std::string_view>, 6> kPurchaseOutcomes{{
    {PurchaseOutcome::Purchase, "purchase"},
    {PurchaseOutcome::Cancel, "cancel"},
    {PurchaseOutcome::BillingUnavailable, "billingUnavailable"},
    {PurchaseOutcome::ItemUnavailable, "itemUnavailable"},
    {PurchaseOutcome::ServiceUnavailable, "serviceUnavailable"},
    {PurchaseOutcome::ExtensionError, "extensionError"},
}};

// The profile fields a patch may touch; the error text in checkProfilePatch lists them again, so a
// new field belongs in both places.
constexpr std::array<std::string_view, 6> kProfileKeys{"id",    "username", "name",
                                                       "email", "gender",   "birthday"};

void checkProfilePatch(const nlohmann::json& patch) {
  if (!patch.is_object()) {
    throw ScriptError("\"socialProfile\" must be an object or null");
  }
  for (const auto& [key, value] : patch.items()) {
    bool known = false;
    for (const std::string_view k : kProfileKeys) {
      known = known || key == k;
    }
    if (!known) {
      throw ScriptError("\"socialProfile\" has an unknown key \"" + key +
                        "\" (expected id, username, name, email, gender, birthday)");
    }
    // Null is let through because in a merge patch it means that the field is removed.
    if (!value.is_string() && !value.is_null()) {
      throw ScriptError("\"socialProfile." + key + "\" must be a string or null");
    }
  }
}

// The changes one params object asks for, checked, not yet applied.
struct Changes {
  std::optional<SignInOutcome> social;
  // Two levels of optional: the outer one tells whether the key was given, the inner one whether
  // it holds a value or null. Without the outer level, a request that leaves out "socialProfile"
  // would look like one that drops the patch.
  std::optional<std::optional<nlohmann::json>> socialProfile;
  std::optional<std::optional<PurchaseOutcome>> billing;
};

using KeyReader = void (*)(const nlohmann::json& value, Changes& changes);

struct KeyEntry {
  std::string_view key;
  KeyReader read;
};

const std::array<KeyEntry, 3> kKeys{{
    {"social",
     [](const nlohmann::json& value, Changes& changes) {
       // The type is tested first because get_ref throws a JSON type error on a value that is not
       // a string; this way a number ends in the same ScriptError as an unknown word.
       const auto outcome = value.is_string()
                                ? parseSignInOutcome(value.get_ref<const std::string&>())
                                : std::nullopt;
       if (!outcome) {
         throw ScriptError(
             "\"social\" must be one of \"success\", \"cancel\", \"fail\", \"error\"");
       }
       changes.social = outcome;
     }},
    {"socialProfile",
     [](const nlohmann::json& value, Changes& changes) {
       if (value.is_null()) {
         // Sets the outer optional with an empty inner one, which apply reads as "drop the patch".
         changes.socialProfile.emplace(std::nullopt);
         return;
       }
       checkProfilePatch(value);
       changes.socialProfile.emplace(value);
     }},
    {"billing",
     [](const nlohmann::json& value, Changes& changes) {
       if (value.is_null()) {
         changes.billing.emplace(std::nullopt);
         return;
       }
       const auto outcome = value.is_string()
                                ? parsePurchaseOutcome(value.get_ref<const std::string&>())
                                : std::nullopt;
       if (!outcome) {
         throw ScriptError(
             "\"billing\" must be one of \"purchase\", \"cancel\", \"billingUnavailable\", "
             "\"itemUnavailable\", \"serviceUnavailable\", \"extensionError\", or null");
       }
       changes.billing.emplace(outcome);
     }},
}};

}  // namespace

std::string_view signInOutcomeName(SignInOutcome outcome) {
  for (const auto& [value, name] : kOutcomes) {
    if (value == outcome) {
      return name;
    }
  }
  return "success";
}

std::optional<SignInOutcome> parseSignInOutcome(std::string_view name) {
  for (const auto& [value, text] : kOutcomes) {
    if (text == name) {
      return value;
    }
  }
  return std::nullopt;
}

std::string_view purchaseOutcomeName(PurchaseOutcome outcome) {
  for (const auto& [value, name] : kPurchaseOutcomes) {
    if (value == outcome) {
      return name;
    }
  }
  return "purchase";
}

std::optional<PurchaseOutcome> parsePurchaseOutcome(std::string_view name) {
  for (const auto& [value, text] : kPurchaseOutcomes) {
    if (text == name) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<PurchaseOutcome> ExtensionScript::takePurchase() {
  // Reads and resets in one step, so a second purchase finds none unless the script is set again.
  return std::exchange(nextPurchase_, std::nullopt);
}

SignInOutcome ExtensionScript::takeSignIn() {
  return std::exchange(nextSignIn_, SignInOutcome::Success);
}

void ExtensionScript::setProfilePatch(std::optional<nlohmann::json> patch) {
  if (patch) {
    checkProfilePatch(*patch);
  }
  profilePatch_ = std::move(patch);
}

nlohmann::json ExtensionScript::patchedProfile(nlohmann::json profile) const {
  if (profilePatch_) {
    // With the patch {"name": "Ann", "email": null}, the profile {"name": "Bob", "email": "b"}
    // becomes {"name": "Ann"}. The profile came in by value, so the caller's copy keeps its
    // fields.
    profile.merge_patch(*profilePatch_);
  }
  return profile;
}

nlohmann::json ExtensionScript::apply(const nlohmann::json& params) {
  if (params.is_null()) {
    return toJson();
  }
  if (!params.is_object()) {
    throw ScriptError("params must be an object");
  }
  Changes changes;
  for (const auto& [key, value] : params.items()) {
    const KeyEntry* entry = nullptr;
    for (const KeyEntry& e : kKeys) {
      // The scan runs through the whole table and keeps the match; the keys there are distinct, so
      // at most one entry fits.
      entry = e.key == key ? &e : entry;
    }
    if (entry == nullptr) {
      throw ScriptError("unknown key \"" + key + "\" (expected social, socialProfile, billing)");
    }
    entry->read(value, changes);
  }
  // Every reader has passed by now, so nothing below refuses the request. An empty object gets
  // here with no changes and simply returns the current script.
  if (changes.social) {
    nextSignIn_ = *changes.social;
  }
  if (changes.socialProfile) {
    profilePatch_ = std::move(*changes.socialProfile);
  }
  if (changes.billing) {
    nextPurchase_ = *changes.billing;
  }
  return toJson();
}

nlohmann::json ExtensionScript::toJson() const {
  return {
      {"social", std::string(signInOutcomeName(nextSignIn_))},
      {"socialProfile", profilePatch_ ? *profilePatch_ : nlohmann::json(nullptr)},
      {"billing", nextPurchase_ ? nlohmann::json(std::string(purchaseOutcomeName(*nextPurchase_)))
                                : nlohmann::json(nullptr)}};
}

}  // namespace quintara::extensions
