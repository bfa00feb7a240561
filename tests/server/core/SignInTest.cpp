/*
 * Checks how sign-in parameters sent by a client are turned into a SignIn or a refusal.
 * parseSignIn returns a variant, so tests pick the SignIn or the refusal text out of it with
 * get_if or get. The cases build on the parameters from guest() and change single entries;
 * cleanText and ownSocialPicture are tested directly.
 */
#include "server/core/SignIn.h"

#include <gtest/gtest.h>

namespace quintara::server {
namespace {

net::TypedObject guest(std::string device) {
  net::TypedObject p;
  p.putString("deviceId", std::move(device));
  // A picture address chosen by the client, which must not reach the guest's profile.
  p.putString("avatar", "http://evil.example/x.jpg");
  p.putString("displayName", "Guest");
  p.putString("userName", "Guest");
  p.putString("email", "");
  p.putInt("accountType", 5);
  p.putString("platformId", "IPH");
  p.putString("providerId", "VLS");
  return p;
}

TEST(SignIn, GuestByDeviceIdWithoutAnAvatarOfItsChoice) {
  const auto parsed = parseSignIn(guest("00ff00ff00ff00ff00ff00ff00ff00ff"));
  const auto* signIn = std::get_if<SignIn>(&parsed);
  ASSERT_NE(signIn, nullptr);
  EXPECT_EQ(signIn->kind, SignIn::Kind::Guest);
  EXPECT_EQ(signIn->credential, "00ff00ff00ff00ff00ff00ff00ff00ff");
  EXPECT_EQ(signIn->profile.displayName, "Guest");
  EXPECT_EQ(signIn->profile.avatar, "");
  EXPECT_EQ(signIn->profile.accountType, 5);
  EXPECT_EQ(signIn->profile.platformId, "IPH");
}

// With a token present the credential is the token, and the deviceId is not used for it.
TEST(SignIn, AnAccessTokenMakesASocialSignInWhateverTheDeviceIdSays) {
  net::TypedObject p = guest("100000000000001");
  p.putString("accessToken", "tok-1");
  const auto parsed = parseSignIn(p);
  const auto* signIn = std::get_if<SignIn>(&parsed);
  ASSERT_NE(signIn, nullptr);
  EXPECT_EQ(signIn->kind, SignIn::Kind::Social);
  EXPECT_EQ(signIn->credential, "tok-1");
}

TEST(SignIn, RefusesMissingOrUnusableCredentials) {
  struct Case {
    const char* what;
    net::TypedObject params;
    const char* refusal;
  };
  net::TypedObject noDevice = guest("x");
  noDevice.remove("deviceId");
  net::TypedObject deviceAsInt = guest("x");
  deviceAsInt.put("deviceId", net::Value::ofInt(7));
  // An empty token is refused even though the deviceId is usable: a present but bad token does not
  // fall back to a guest sign-in.
  net::TypedObject emptyToken = guest("x");
  emptyToken.putString("accessToken", "");
  net::TypedObject hugeToken = guest("x");
  hugeToken.putString("accessToken", std::string(kMaxAccessTokenLength + 1, 't'));
  const Case cases[] = {
      {"no deviceId", noDevice, "Missing deviceId"},
      {"deviceId of another type", deviceAsInt, "Missing deviceId"},
      {"empty deviceId", guest(""), "Missing deviceId"},
      {"oversized deviceId", guest(std::string(kMaxDeviceIdLength + 1, 'd')), "Invalid deviceId"},
      {"empty token", emptyToken, "Invalid social network token"},
      {"oversized token", hugeToken, "Invalid social network token"},
  };
  for (const Case& c : cases) {
    const auto parsed = parseSignIn(c.params);
    const auto* refusal = std::get_if<std::string>(&parsed);
    ASSERT_NE(refusal, nullptr) << c.what;
    EXPECT_EQ(*refusal, c.refusal) << c.what;
  }
}

TEST(SignIn, ProfileValuesAreCleanedNotTrusted) {
  net::TypedObject p = guest("d");
  p.putString("displayName", "  Ann\x01 of\tGreen Gables and more text  ");
  p.putInt("accountType", 99);
  p.putString("platformId", "XBOX");
  p.putString("providerId", "OTHER");
  const auto signIn = std::get<SignIn>(parseSignIn(p));
  // Outer spaces are trimmed and control characters dropped without a space in their place, so
  // "of\tGreen" becomes "ofGreen". The result is then cut to 24 characters, ending at the "m" of
  // "more".
  EXPECT_EQ(signIn.profile.displayName, "Ann ofGreen Gables and m");
  // Unknown values do not refuse the sign-in but are replaced by defaults: 99 becomes 2, XBOX
  // becomes AND.
  EXPECT_EQ(signIn.profile.accountType, 2);
  EXPECT_EQ(signIn.profile.platformId, "AND");
  EXPECT_EQ(signIn.profile.providerId, "VLS");
}

TEST(SignIn, CleanTextCountsCharactersNotBytes) {
  // Each é takes two bytes in UTF-8, so a limit of 2 keeps four bytes and never splits a
  // character.
  EXPECT_EQ(cleanText("\xC3\xA9\xC3\xA9\xC3\xA9", 2, "x"), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(cleanText("   ", 24, "Guest"), "Guest");
  EXPECT_EQ(cleanText("", 24, "Guest"), "Guest");
}

TEST(SignIn, OnlyTheOwnSocialPictureIsKept) {
  struct Case {
    const char* avatar;
    bool kept;
  };
  // The id must fill its whole path segment, so 142 does not pass for 42, and "pictures" is not
  // "picture". The host may vary and a query may follow, but a javascript: address is refused.
  const Case cases[] = {
      {"http://127.0.0.1:8080/42/picture?type=square", true},
      {"https://graph.example/42/picture", true},
      {"http://127.0.0.1:8080/43/picture?type=square", false},
      {"http://127.0.0.1:8080/142/picture?type=square", false},
      {"http://127.0.0.1:8080/42/pictures", false},
      {"javascript:/42/picture", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ownSocialPicture(c.avatar, "42"), c.kept) << c.avatar;
  }
}

}  // namespace
}  // namespace quintara::server
