/*
 * Turns sign-in parameters into a SignIn or an error text. The credential is settled first, and it
 * is the one part that can refuse the request; profile fields are cleaned, cut or replaced by
 * defaults instead. Text from the client passes through cleanText, which works on whole UTF-8
 * characters. The picture check stands apart and works on an avatar address and a social id.
 */
#include "server/core/SignIn.h"

#include <array>

namespace quintara::server {

namespace {

std::string text(const net::TypedObject& params, std::string_view key) {
  const std::string* value = params.getString(key);
  return value != nullptr ? *value : std::string();
}

bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// Drops control characters and outer spaces, and limits the length in characters. With a limit of
// 4, " \tAnn  Lee" keeps "Ann " and is trimmed to "Ann"; if nothing remains, the fallback is
// returned.
std::string cleanText(std::string_view raw, std::size_t maxCharacters, std::string_view fallback) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t end = i + 1;
    // Takes the continuation bytes along with their lead byte, so the limit cannot split a
    // character.
    while (end < raw.size() && isContinuation(raw[end])) {
      ++end;
    }
    const auto lead = static_cast<unsigned char>(raw[i]);
    const bool control = end == i + 1 && (lead < 0x20 || lead == 0x7F);
    const bool leadingSpace = out.empty() && lead == ' ';
    if (!control && !leadingSpace) {
      if (characters == maxCharacters) {
        break;
      }
      out.append(raw.substr(i, end - i));
      ++characters;
    }
    i = end;
  }
  // On an empty string find_last_not_of gives npos, and adding 1 wraps to 0, a valid position for
  // erase.
  out.erase(out.find_last_not_of(' ') + 1);
  return out.empty() ? std::string(fallback) : out;
}

std::variant<SignIn, std::string> parseSignIn(const net::TypedObject& params) {
  SignIn signIn;
  // A token that is present decides for the social path even when empty: it is then refused, with
  // no fall back to deviceId.
  if (const std::string* token = params.getString("accessToken")) {
    if (token->empty() || token->size() > kMaxAccessTokenLength) {
      return std::string("Invalid social network token");
    }
    signIn.kind = SignIn::Kind::Social;
    signIn.credential = *token;
  } else {
    const std::string* device = params.getString("deviceId");
    if (device == nullptr || device->empty()) {
      return std::string("Missing deviceId");
    }
    if (device->size() > kMaxDeviceIdLength) {
      return std::string("Invalid deviceId");
    }
    signIn.kind = SignIn::Kind::Guest;
    signIn.credential = *device;
  }

  NewAccount& p = signIn.profile;
  p.displayName = cleanText(text(params, "displayName"), kMaxDisplayNameCharacters, "Guest");
  p.userName = cleanText(text(params, "userName"), 64, "");
  p.email = cleanText(text(params, "email"), 254, "");
  if (signIn.kind == SignIn::Kind::Social) {
    p.avatar = cleanText(text(params, "avatar"), 512, "");
  }
  const std::int32_t type = params.getInt("accountType").value_or(2);
  // Other values become 2, so 7 is stored as 2.
  p.accountType = type == 2 || type == 3 || type == 5 ? type : 2;
  static constexpr std::array<std::string_view, 3> kPlatforms = {"AND", "IPA", "IPH"};
  const std::string platform = text(params, "platformId");
  p.platformId = "AND";
  for (const std::string_view known : kPlatforms) {
    if (platform == known) {
      p.platformId = platform;
    }
  }
  p.providerId = "VLS";
  return signIn;
}

bool ownSocialPicture(std::string_view avatar, std::string_view socialId) {
  if (!avatar.starts_with("http://") && !avatar.starts_with("https://")) {
    return false;
  }
  // The slashes make the id match a whole path segment: for "42", "/42/picture?type=large" passes,
  // while "/142/picture" and "/42/pictures" do not.
  const std::string needle = "/" + std::string(socialId) + "/picture";
  const std::size_t at = avatar.find(needle);
  if (at == std::string_view::npos) {
    return false;
  }
  const std::string_view rest = avatar.substr(at + needle.size());
  return rest.empty() || rest.front() == '?';
}

}  // namespace quintara::server
