#pragma once
// The settings of the desktop stand-ins, read from the client's settings file:
//   "deviceUtility": {"identifier": "viv.izevovorovuvaz.DeviceUtils"}
//   "socialNetwork": {"identifier": "viv.izevovorovuvaz.SocialNetwork",
//                     "graphUrl": "http://127.0.0.1:8080", "accessToken": "<token>"}
// Every key is optional and other keys of those objects are left to the layers that read them.
// "graphUrl" (where "/me" is asked) defaults to the HTTP services' base; "accessToken" is the
// token of the development account the stand-in signs in as (one of the reference server's seed
// accounts). It is a secret: it lives only in the settings file, never in code or in the logs.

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

struct DesktopExtensionSettings {
  DeviceUtilitySettings deviceUtility;
  SocialNetworkSettings socialNetwork;

  // Reads the stand-ins' objects of a settings document over the defaults; `httpBase` is the
  // default graph address. On a bad value returns none and says which key in `error`.
  static std::optional<DesktopExtensionSettings> fromJson(const nlohmann::json& document,
                                                          const std::string& httpBase,
                                                          std::string& error);
};

}  // namespace quintara::extensions
