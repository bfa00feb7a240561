// The social-network bridge over a scripted extension: kept and new sign-ins, the profile record,
// every failed outcome's alert, sign-out and the invitation dialog.
#include "game/getFacebookInfo/android/AndroidSocialManager.h"

#include <gtest/gtest.h>

#include "game/view/window/windowLayer/WindowLayer.h"
#include "tests/game/support/ProtocolFixture.h"

namespace quintara::game::testing {
namespace {

// The adjacent raw strings join into one JSON text, which the scripted extension returns as the
// payload of a successful profile report.
constexpr const char* kProfile =
    R"({"id":"100000000000001","username":"ada.lovelace","name":"Ada Lovelace",)"
    R"("email":"ada.lovelace@example.test","gender":"female","birthday":"12/10/1985"})";

class AndroidSocialManagerTest : public ProtocolFixture {
 protected:
  // The scripted extension must be registered before its reports can be set. Each report is a pair
  // of a status code and a detail; for "PROFILE" the detail is the JSON text.
  void SetUp() override {
    registerSocialNetwork();
    social->profileReport = {"PROFILE", kProfile};
  }
  AndroidSocialManager& manager = AndroidSocialManager::getInstance();
};

TEST_F(AndroidSocialManagerTest,
       WithoutAKeptSignInItSignsInWithBothPermissionsThenReadsTheProfile) {
  manager.init();
  harness.advanceMs(1);
  // The order is the point: the kept session is checked first, and only because there is none does
  // a login come before the profile request.
  ASSERT_EQ(social->calls,
            (std::vector<std::string>{"init", "isSessionValid", "login", "requestProfile"}));
  // `arguments` runs parallel to `calls`, so index 0 belongs to "init" and index 2 to "login".
  EXPECT_EQ(social->arguments[0], (nlohmann::json{{"appId", "381946205571530"}}));
  EXPECT_EQ(social->arguments[2],
            (nlohmann::json{{"permissions", nlohmann::json::array({"email", "publish_stream"})}}));

  ASSERT_TRUE(hub.facebookData());
  const FacebookData& data = *hub.facebookData();
  EXPECT_EQ(data.uid, "100000000000001");
  EXPECT_EQ(data.username, "ada.lovelace");
  EXPECT_EQ(data.name, "Ada Lovelace");
  EXPECT_EQ(data.email, "ada.lovelace@example.test");
  EXPECT_EQ(data.gender, "female");
  EXPECT_EQ(data.birthday, "12/10/1985");
  // The picture addresses are not in the profile. They are built from the configured host and the
  // id, and differ only in the type.
  EXPECT_EQ(data.avatar, "http://127.0.0.1:8080/100000000000001/picture?type=square");
  EXPECT_EQ(data.avatarNormal, "http://127.0.0.1:8080/100000000000001/picture?type=normal");
  EXPECT_EQ(data.avatarLarge, "http://127.0.0.1:8080/100000000000001/picture?type=large");
  EXPECT_EQ(countOf("updateFacebookData"), 1u);
}

TEST_F(AndroidSocialManagerTest, AKeptSignInFetchesTheProfileAtOnceAndLogoutForgetsIt) {
  social->sessionValid = true;
  manager.init();
  harness.advanceMs(1);
  // With a valid session there is no "login" between the check and the profile request.
  EXPECT_EQ(social->calls, (std::vector<std::string>{"init", "isSessionValid", "requestProfile"}));
  EXPECT_EQ(countOf("updateFacebookData"), 1u);

  // The test does not reset `sessionValid` itself, so the "login" call on the second `init` shows
  // that the logout ended the kept session.
  manager.logout();
  social->calls.clear();
  manager.init();
  harness.advanceMs(1);
  EXPECT_EQ(social->calls,
            (std::vector<std::string>{"init", "isSessionValid", "login", "requestProfile"}));
}

TEST_F(AndroidSocialManagerTest, EveryFailedSignInShowsTheSameAlertAndGoesNoFurther) {
  const std::vector<std::pair<std::string, std::string>> reports = {
      {"LOGIN_CANCELLED", "status"},
      {"LOGIN_FAILED", "error"},
      {"LOGIN_ERROR", "The user denied the permissions"}};
  for (const auto& report : reports) {
    social->loginReport = report;
    // Opened before each attempt so that there is a loading window for the failure to close.
    WindowLayer::getInstance()->openLoadingWindow();
    manager.init();
    harness.advanceMs(1);
    // Each failure closes what was open (the loading window, an earlier alert) under its alert.
    EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"login facebook fail"})
        << report.first;
    EXPECT_EQ(GameHarness::loadingWindows(), 0) << report.first;
  }
  // Now the login succeeds and the profile fetch fails. This second stage must end in the same
  // alert and leave no record in the hub.
  social->loginReport = {"LOGIN_SUCCESS", "status"};
  social->profileReport = {"PROFILE_FAILED", "HTTP 500"};
  manager.init();
  harness.advanceMs(1);
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"login facebook fail"});
  EXPECT_FALSE(hub.facebookData());
  EXPECT_EQ(countOf("updateFacebookData"), 0u);
}

TEST_F(AndroidSocialManagerTest, AMissingExtensionIsAFailedSignIn) {
  // Names an extension nobody registered; the other two values are the app id and the picture
  // host. The alert is expected straight from `init`, with no time advanced.
  manager.configure({"viv.izevovorovuvaz.NotThere", "381946205571530", "127.0.0.1:8080"});
  manager.init();
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"login facebook fail"});
}

TEST_F(AndroidSocialManagerTest, TheInvitationCarriesTheFixedMessage) {
  manager.showInviteFriendPopup();
  // The dialog is the only call: showing it neither initialises the extension nor checks the
  // session.
  ASSERT_EQ(social->calls, std::vector<std::string>{"showInviteDialog"});
  EXPECT_EQ(social->arguments[0],
            (nlohmann::json{{"message", "Hi! Please join me in Velmora Quintara!"}}));
  EXPECT_EQ(manager.accessToken(), "dev-token-of-the-test");
}

// `toFacebookData` is static and takes the host as an argument, so these cases need neither the
// fixture nor a scripted extension.
TEST(AndroidSocialManagerProfile, AnAbsentOrEmptyUserNameIsEmptyAndAnUnusableIdIsRefused) {
  const auto noName = AndroidSocialManager::toFacebookData(
      nlohmann::json{{"id", "100000000000002"}, {"name", "Charles Babbage"}, {"username", ""}},
      "graph.example.test");
  ASSERT_TRUE(noName);
  EXPECT_EQ(noName->username, "");
  EXPECT_EQ(noName->avatar, "http://graph.example.test/100000000000002/picture?type=square");
  // A user name of the wrong type, here the number 12, counts as absent and does not spoil the
  // rest of the record.
  const auto absent = AndroidSocialManager::toFacebookData(
      nlohmann::json{{"id", "7"}, {"username", 12}}, "graph.example.test");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->username, "");
  // The id becomes part of the picture addresses, so it must be a usable string. A missing, empty,
  // path-like or numeric id gives no record, and neither does a profile that is not an object.
  for (const nlohmann::json& bad :
       {nlohmann::json{{"name", "no id"}}, nlohmann::json{{"id", ""}},
        nlohmann::json{{"id", "../../me"}}, nlohmann::json{{"id", 42}}, nlohmann::json::array()}) {
    EXPECT_FALSE(AndroidSocialManager::toFacebookData(bad, "graph.example.test")) << bad;
  }
}

}  // namespace
}  // namespace quintara::game::testing
