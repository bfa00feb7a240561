#pragma once
// Reads the parameter object of a zone login: who signs in (a guest device or a social-network
// token) and what a new account starts with. Pure; the credential is never logged.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "net/TypedObject.h"
#include "server/storage/AccountStore.h"

namespace quintara::server {

inline constexpr std::size_t kMaxDeviceIdLength = 128;
inline constexpr std::size_t kMaxAccessTokenLength = 4096;
inline constexpr std::size_t kMaxDisplayNameCharacters = 24;

struct SignIn {
  enum class Kind { Guest, Social };
  Kind kind = Kind::Guest;
  // The device id of a guest or the access token of a social-network player.
  std::string credential;
  // The profile a new account gets; a social player's avatar is still unchecked here (see
  // ownSocialPicture()).
  NewAccount profile;
};

// The sign-in, or the text of the refusal.
std::variant<SignIn, std::string> parseSignIn(const net::TypedObject& params);

// True when `avatar` is a web address of the social-network player's own picture
// (".../{socialId}/picture..."), the only avatar a new social account takes from the client.
bool ownSocialPicture(std::string_view avatar, std::string_view socialId);

// `raw` without surrounding white space and control characters, cut to `maxCharacters`
// Unicode characters; `fallback` when nothing is left.
std::string cleanText(std::string_view raw, std::size_t maxCharacters, std::string_view fallback);

}  // namespace quintara::server
