#include "extensions/DesktopExtensionSettings.h"

#include <algorithm>
#include <string_view>

namespace quintara::extensions {

namespace {

// Reverse-domain names: letters, digits, '.', '_' and '-', not empty.
bool isIdentifier(std::string_view text) {
  return !text.empty() && text.size() <= 255 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

bool isHttpAddress(std::string_view text) {
  const auto rest = [&](std::string_view scheme) {
    return text.substr(0, scheme.size()) == scheme && text.size() > scheme.size();
  };
  return (rest("http://") || rest("https://")) &&
         std::none_of(text.begin(), text.end(), [](char c) { return c <= ' ' || c == 0x7f; });
}

bool isHex(std::string_view text, std::size_t digits) {
  return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// Removes every slash at the end, so "a//" becomes "a" and a path such as "/me" can be appended
// without doubling the slash.
std::string withoutTrailingSlashes(std::string text) {
  while (!text.empty() && text.back() == '/') {
    text.pop_back();
  }
  return text;
}

// Reads one named object of the document. It points into the document and writes to the caller's
// error string, so both must outlive it.
class Section {
 public:
  Section(const nlohmann::json& document, const char* name, std::string& error)
      : name_(name), error_(error) {
    const auto it = document.find(name);
    // An absent or null object is no error: object_ stays null and text() then leaves each default
    // in place.
    if (it == document.end() || it->is_null()) {
      return;
    }
    if (!it->is_object()) {
      fail("", "an object");
      return;
    }
    object_ = &*it;
  }

  bool ok() const { return ok_; }

  // Leaves `out` alone when the key is absent; false (with the error) when it is not a string.
  bool text(const char* key, std::string& out) {
    // After a failure each further read returns false without touching the message, so the first
    // error is the one reported.
    if (!ok_ || object_ == nullptr) {
      return ok_;
    }
    const auto it = object_->find(key);
    // A null value counts as absent, so the default stays.
    if (it == object_->end() || it->is_null()) {
      return true;
    }
    if (!it->is_string()) {
      return fail(key, "a string");
    }
    out = it->get<std::string>();
    return true;
  }

  // Returns false so that a caller can pass the failure on in one statement. An empty key names
  // the object itself: "billing" must be an object, as against "billing.privateKey" must be 32
  // bytes in hex.
  bool fail(const std::string& key, const std::string& expected) {
    error_ = "\"" + name_ + (key.empty() ? "" : "." + key) + "\" must be " + expected;
    ok_ = false;
    return false;
  }

 private:
  std::string name_;
  std::string& error_;
  const nlohmann::json* object_ = nullptr;
  bool ok_ = true;
};

}  // namespace

std::optional<DesktopExtensionSettings> DesktopExtensionSettings::fromJson(
    const nlohmann::json& document, const std::string& httpBase, std::string& error) {
  if (!document.is_object() && !document.is_null()) {
    error = "the settings must be a JSON object";
    return std::nullopt;
  }
  // A null document counts as an empty one and gives the defaults. The empty object is static so
  // that the reference can bind to either one without copying the document.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const nlohmann::json& root = document.is_object() ? document : kEmpty;
  DesktopExtensionSettings settings;
  // Set first as the default; a non-empty "graphUrl" replaces it below, and an empty one leaves
  // it.
  settings.socialNetwork.graphUrl = withoutTrailingSlashes(httpBase);

  Section device(root, "deviceUtility", error);
  if (!device.text("identifier", settings.deviceUtility.identifier)) {
    return std::nullopt;
  }
  if (!isIdentifier(settings.deviceUtility.identifier)) {
    device.fail("identifier", "a reverse-domain name of letters, digits, '.', '_' and '-'");
    return std::nullopt;
  }

  Section social(root, "socialNetwork", error);
  std::string graphUrl;
  if (!social.text("identifier", settings.socialNetwork.identifier) ||
      !social.text("graphUrl", graphUrl) ||
      !social.text("accessToken", settings.socialNetwork.accessToken)) {
    return std::nullopt;
  }
  if (!isIdentifier(settings.socialNetwork.identifier)) {
    social.fail("identifier", "a reverse-domain name of letters, digits, '.', '_' and '-'");
    return std::nullopt;
  }
  if (!graphUrl.empty()) {
    if (!isHttpAddress(graphUrl)) {
      social.fail("graphUrl", "an http:// or https:// address");
      return std::nullopt;
    }
    settings.socialNetwork.graphUrl = withoutTrailingSlashes(graphUrl);
  }
  if (settings.socialNetwork.identifier == settings.deviceUtility.identifier) {
    social.fail("identifier", "different from the device utility's");
    return std::nullopt;
  }

  Section billing(root, "billing", error);
  if (!billing.text("identifier", settings.billing.identifier) ||
      !billing.text("privateKey", settings.billing.privateKey) ||
      !billing.text("packageName", settings.billing.packageName)) {
    return std::nullopt;
  }
  if (!isIdentifier(settings.billing.identifier)) {
    billing.fail("identifier", "a reverse-domain name of letters, digits, '.', '_' and '-'");
    return std::nullopt;
  }
  if (settings.billing.identifier == settings.deviceUtility.identifier ||
      settings.billing.identifier == settings.socialNetwork.identifier) {
    billing.fail("identifier", "different from the device utility's and the social network's");
    return std::nullopt;
  }
  // The message names the key only: the value is a secret.
  if (!settings.billing.privateKey.empty() && !isHex(settings.billing.privateKey, 64)) {
    billing.fail("privateKey", "32 bytes in hex (64 digits)");
    return std::nullopt;
  }
  // An empty package name fails here, unlike an empty key or access token, because it goes into
  // every signed order.
  if (!isIdentifier(settings.billing.packageName)) {
    billing.fail("packageName", "a reverse-domain name of letters, digits, '.', '_' and '-'");
    return std::nullopt;
  }
  return settings;
}

}  // namespace quintara::extensions
