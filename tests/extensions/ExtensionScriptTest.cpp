/*
 * Exercises the script that decides how a sign-in and a purchase end. apply() merges a JSON object
 * into the state and returns the whole state, nextSignIn() only looks at the outcome, and the take
 * methods hand an outcome over and put the default back. The last test checks that a refused
 * request throws ScriptError and leaves the state as it was.
 */
#include "extensions/ExtensionScript.h"

#include <gtest/gtest.h>

namespace quintara::extensions {
namespace {

using nlohmann::json;

TEST(ExtensionScript, AppliesTheExtensionsParams) {
  ExtensionScript script;
  EXPECT_EQ(script.toJson(),
            (json{{"social", "success"}, {"socialProfile", nullptr}, {"billing", nullptr}}));

  const json patch = {{"username", ""}, {"email", nullptr}};
  const json answer = script.apply({{"social", "error"}, {"socialProfile", patch}});
  EXPECT_EQ(answer, (json{{"social", "error"}, {"socialProfile", patch}, {"billing", nullptr}}));
  EXPECT_EQ(script.nextSignIn(), SignInOutcome::Error);

  // No params change nothing; the outcome is taken by one sign-in, the patch stays.
  EXPECT_EQ(script.apply(nullptr), answer);
  EXPECT_EQ(script.takeSignIn(), SignInOutcome::Error);
  EXPECT_EQ(script.takeSignIn(), SignInOutcome::Success);
  // The patch works key by key: the empty username replaces ada, the null removes email, and id,
  // which the patch does not mention, passes through.
  EXPECT_EQ(script.patchedProfile({{"id", "7"}, {"username", "ada"}, {"email", "a@b"}}),
            (json{{"id", "7"}, {"username", ""}}));

  // A key given as null clears the patch, whereas apply(nullptr) above, with no keys at all, kept
  // it.
  script.apply({{"socialProfile", nullptr}});
  EXPECT_EQ(script.profilePatch(), std::nullopt);
  for (const char* name : {"success", "cancel", "fail", "error"}) {
    script.apply({{"social", name}});
    EXPECT_EQ(signInOutcomeName(script.nextSignIn()), name);
  }
}

TEST(ExtensionScript, APurchaseOutcomeIsTakenByOnePurchaseAndNullLeavesItToTheDialog) {
  ExtensionScript script;
  EXPECT_EQ(script.takePurchase(), std::nullopt);
  for (const char* name : {"purchase", "cancel", "billingUnavailable", "itemUnavailable",
                           "serviceUnavailable", "extensionError"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(script.apply({{"billing", name}})["billing"], name);
    const auto taken = script.takePurchase();
    ASSERT_TRUE(taken);
    EXPECT_EQ(purchaseOutcomeName(*taken), name);
    // The second take finds nothing, so one scripted outcome cannot answer two purchases.
    EXPECT_EQ(script.takePurchase(), std::nullopt);
  }
  // A null withdraws an outcome that no purchase has taken yet.
  script.apply({{"billing", "cancel"}});
  EXPECT_EQ(script.apply({{"billing", nullptr}})["billing"], nullptr);
  EXPECT_EQ(script.takePurchase(), std::nullopt);
}

TEST(ExtensionScript, RefusesWhatItCannotUseAndChangesNothing) {
  const struct {
    json params;
    const char* named;  // a part of the message
  } cases[] = {
      {json::array({"social", "cancel"}), "object"},
      {{{"social", "maybe"}}, "social"},
      {{{"social", 1}}, "social"},
      {{{"social", "Success"}}, "social"},
      {{{"socialProfile", "ada"}}, "socialProfile"},
      {{{"socialProfile", {{"nickname", "ada"}}}}, "nickname"},
      {{{"socialProfile", {{"name", 3}}}}, "socialProfile.name"},
      {{{"billing", "buy"}}, "billing"},
      {{{"billing", "Purchase"}}, "billing"},
      {{{"billing", true}}, "billing"},
      {{{"sound", true}}, "sound"},
      // One bad key refuses the whole request, the good one included.
      {{{"social", "fail"}, {"socialProfile", 5}}, "socialProfile"},
  };
  ExtensionScript script;
  // The starting state differs from the defaults in all three parts, so a reset would show up in
  // the comparison as well as a half-applied request. In the last case social would turn from
  // cancel to fail if it were stored before socialProfile is checked.
  script.apply(
      {{"social", "cancel"}, {"socialProfile", {{"name", "Ada"}}}, {"billing", "itemUnavailable"}});
  const json before = script.toJson();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.dump());
    try {
      script.apply(c.params);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    EXPECT_EQ(script.toJson(), before);
  }
  EXPECT_THROW(script.setProfilePatch(json{{"id", 1}}), ScriptError);
  EXPECT_EQ(script.toJson(), before);
}

}  // namespace
}  // namespace quintara::extensions
