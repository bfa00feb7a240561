#pragma once
// The settings of the desktop stand-ins, read from the client's settings file:
//   "deviceUtility": {"identifier": "viv.izevovorovuvaz.DeviceUtils"}
//   "socialNetwork": {"identifier": "viv.izevovorovuvaz.SocialNetwork",
//                     "graphUrl": "http://127.0.0.1:8080", "accessToken": "<token>"}
//   "billing": {"identifier": "viv.izevovorovuvaz.GoogleBilling", "privateKey": "<64 hex digits>",
//               "packageName": "viv.izevovorovuvaz.quintara"}
// Every key is optional and other keys of those objects are left to the layers that read them.
// "graphUrl" (where "/me" is asked) defaults to the HTTP services' base; "accessToken" is the
// token of the development account the stand-in signs in as (one of the reference server's seed
// accounts). It is a secret: it lives only in the settings file, never in code or in the logs.
// "privateKey" is the billing sandbox's Ed25519 seed, the other half of the purchase service's
// public key; it is a secret too, and no message about it ever shows its value.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quintara::extensions {

struct DeviceUtilitySettings {
  std::string identifier = "viv.izevovorovuvaz.DeviceUtils";
};

struct SocialNetworkSettings {
  std::string identifier = "viv.izevovorovuvaz.SocialNetwork";
  // Base address of the graph services without a trailing slash; empty: none, so every profile
  // request fails.
  std::string graphUrl;
  // Empty: no development account, so every sign-in fails with a social-network error.
  std::string accessToken;
};

struct BillingSettings {
  std::string identifier = "viv.izevovorovuvaz.GoogleBilling";
  // 32 bytes in hex; empty: no sandbox key, so billing is not supported and no purchase is made.
  std::string privateKey;
  // The "packageName" of every order the sandbox signs.
  std::string packageName = "viv.izevovorovuvaz.quintara";
};

struct DesktopExtensionSettings {
  DeviceUtilitySettings deviceUtility;
  SocialNetworkSettings socialNetwork;
  BillingSettings billing;

  // Reads the stand-ins' objects of a settings document over the defaults; `httpBase` is the
  // default graph address. On a bad value returns none and says which key in `error`.
  static std::optional<DesktopExtensionSettings> fromJson(const nlohmann::json& document,
                                                          const std::string& httpBase,
                                                          std::string& error);
};

}  // namespace quintara::extensions
