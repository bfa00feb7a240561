#include "server/http/SocialAccounts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace quintara::server {
namespace {

nlohmann::json account(std::string id, std::string token) {
  return {{"id", id},       {"username", "ada"},  {"name", "Ada Lovelace"},
          {"email", "a@x"}, {"gender", "female"}, {"birthday", "12/10/1985"},
          {"token", token}};
}

TEST(SocialAccounts, FindsAccountsByIdAndTokenAndHidesTheTokenInProfiles) {
  const SocialAccounts accounts = SocialAccounts::fromJson(
      {{"accounts", {account("100000000000001", "tok-a"), account("100000000000002", "tok-b")}}});
  ASSERT_NE(accounts.byToken("tok-b"), nullptr);
  EXPECT_EQ(accounts.byToken("tok-b")->id, "100000000000002");
  EXPECT_EQ(accounts.byToken(""), nullptr);
  EXPECT_EQ(accounts.byToken("tok-c"), nullptr);
  ASSERT_NE(accounts.byId("100000000000001"), nullptr);
  EXPECT_EQ(accounts.byId("100000000000003"), nullptr);

  const nlohmann::json profile = SocialAccounts::profileJson(*accounts.byId("100000000000001"));
  EXPECT_EQ(profile.at("id"), "100000000000001");
  EXPECT_EQ(profile.at("name"), "Ada Lovelace");
  EXPECT_EQ(profile.at("birthday"), "12/10/1985");
  EXPECT_FALSE(profile.contains("token"));
}

TEST(SocialAccounts, AnEmptyUsernameIsAllowed) {
  nlohmann::json entry = account("7", "t");
  entry["username"] = "";
  EXPECT_EQ(SocialAccounts::fromJson({{"accounts", {entry}}}).byId("7")->username, "");
}

TEST(SocialAccounts, RefusesBadSeeds) {
  nlohmann::json noName = account("1", "t");
  noName.erase("name");
  nlohmann::json numericId = account("1", "t");
  numericId["id"] = 1;
  const struct {
    const char* what;
    nlohmann::json seed;
  } cases[] = {
      {"not an object", nlohmann::json::array()},
      {"no accounts list", {{"accounts", 3}}},
      {"entry not an object", {{"accounts", {"x"}}}},
      {"missing name", {{"accounts", {noName}}}},
      {"id not a string", {{"accounts", {numericId}}}},
      {"id not digits", {{"accounts", {account("12a", "t")}}}},
      {"empty token", {{"accounts", {account("1", "")}}}},
      {"repeated id", {{"accounts", {account("1", "t"), account("1", "u")}}}},
      {"repeated token", {{"accounts", {account("1", "t"), account("2", "t")}}}},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(SocialAccounts::fromJson(c.seed), std::runtime_error) << c.what;
  }
}

}  // namespace
}  // namespace quintara::server
