/*
 * Checks how seed accounts are read, looked up and turned into profiles, and how a token verifier
 * answers from them. Most tests build a small JSON seed in memory and pass it to fromJson, which
 * either yields a SocialAccounts or throws std::runtime_error. Lookups by id or token give a
 * pointer to the account, or null when nothing matches. The last test goes one step further and
 * puts the same accounts behind SeedTokenVerifier, which reports through a callback.
 */
#include "server/http/SocialAccounts.h"

#include "server/core/ServerConfig.h"
#include "server/http/SeedTokenVerifier.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace quintara::server {
namespace {

// Gives a seed entry that loads as it stands. Only id and token vary, since those two must be
// unique within a seed; a test that needs a bad entry changes one field of the result.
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
  // The temporary accounts object lives until the end of this statement, so the pointer from byId
  // must not be kept beyond it.
  EXPECT_EQ(SocialAccounts::fromJson({{"accounts", {entry}}}).byId("7")->username, "");
}

TEST(SocialAccounts, RefusesBadSeeds) {
  nlohmann::json noName = account("1", "t");
  noName.erase("name");
  nlohmann::json numericId = account("1", "t");
  numericId["id"] = 1;
  // Each seed breaks one rule, so a missing throw points to that rule. The repeated id comes with
  // two different tokens and the repeated token with two different ids, which tests the two checks
  // apart.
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

TEST(SocialAccounts, ErrorsNameTheAccountNotItsToken) {
  try {
    SocialAccounts::fromJson(
        {{"accounts", {account("1", "secret-token-value"), account("2", "secret-token-value")}}});
    FAIL() << "a repeated token was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).find("secret-token-value"), std::string::npos) << e.what();
  }
}

TEST(SocialAccounts, TheSeedFileOfTheDefaultSettingsLoads) {
  const ServerConfig config = ServerConfig::load(QUINTARA_DEFAULT_SETTINGS_FILE);
  const SocialAccounts accounts = SocialAccounts::load(config.socialAccountsFile);
  ASSERT_FALSE(accounts.all().empty());
  for (const SocialAccount& account : accounts.all()) {
    // Compares addresses, not contents: the lookup must lead to the very element that all() lists,
    // so two accounts sharing a token would fail here.
    EXPECT_EQ(accounts.byToken(account.token), &account) << account.id;
  }
  EXPECT_THROW(SocialAccounts::load("/nonexistent/accounts.json"), std::runtime_error);
}

TEST(SeedTokenVerifier, AnswersTheSeedAccountOfAToken) {
  SeedTokenVerifier verifier(std::make_shared<const SocialAccounts>(
      SocialAccounts::fromJson({{"accounts", {account("100000000000001", "tok-a")}}})));
  std::vector<std::optional<std::string>> answers;
  for (const char* token : {"tok-a", "tok-b", ""}) {
    // The callback writes to a local vector that is compared right after the loop, so verify must
    // have answered by the time it returns.
    verifier.verify(token, [&](std::optional<std::string> id) { answers.push_back(id); });
  }
  EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"100000000000001", std::nullopt,
                                                              std::nullopt}));
}

}  // namespace
}  // namespace quintara::server
