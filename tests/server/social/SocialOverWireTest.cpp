// The social commands through the real game port: follows reach the buddy list, accepted gifts
// and profile changes reach the player and their followers as variable updates.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "net/Codec.h"
#include "server/social/SocialCommands.h"
#include "tests/server/support/FrameReading.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestServer.h"

namespace quintara::server {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;
using testing::variableOf;

constexpr std::int64_t kGift = 3000;
const std::string kPictures = "http://127.0.0.1:8080";

// The one frame that came before an answer, a BuddyUpdate.
wire::BuddyUpdate onlyBuddyUpdateOf(const std::vector<wire::Frame>& beforeAnswer) {
  EXPECT_EQ(beforeAnswer.size(), 1u);
  if (beforeAnswer.empty() || !beforeAnswer.front().has_buddy_update()) {
    ADD_FAILURE() << "no BuddyUpdate before the answer";
    return {};
  }
  return beforeAnswer.front().buddy_update();
}

class SocialOverWireTest : public ::testing::Test {
 protected:
  SocialOverWireTest()
      : server_(TestServerOptions{.setup = [](CommandRegistry& registry, Database&) {
          registerSocialCommands(registry, SocialSettings{kGift, {kPictures}, 100});
        }}) {}

  std::int64_t signIn(TestClient& client, const std::string& device) {
    const auto login = client.signInGuest(device);
    EXPECT_TRUE(client.joinRoom().success());
    return std::stoll(login.result.user().name());
  }

  static bool succeeded(const net::TypedObject& answer) {
    return answer.getBool("success") == true;
  }

  TestServer server_;
};

TEST_F(SocialOverWireTest, FollowingAndGiftsReachTheBuddyListAndTheVariables) {
  TestClient ann(server_.port());
  TestClient bob(server_.port());
  const std::int64_t annId = signIn(ann, "ann-device");
  const std::int64_t bobId = signIn(bob, "bob-device");
  ann.takeOthers();
  bob.takeOthers();

  // The client rebuilds its friend list when the answer arrives: the change comes first.
  ASSERT_TRUE(succeeded(
      ann.request("addFriend", net::TypedObject().putString("friendId", std::to_string(bobId)))));
  auto buddy = onlyBuddyUpdateOf(ann.takeOthers());
  EXPECT_EQ(buddy.buddy().name(), std::to_string(bobId));
  EXPECT_TRUE(buddy.buddy().online());
  EXPECT_FALSE(buddy.removed());
  EXPECT_EQ(variableOf(buddy.buddy().variables(), "gameInfo").getLong("chips"), 100000);

  ASSERT_TRUE(succeeded(
      ann.request("sendGift", net::TypedObject().putString("friendId", std::to_string(bobId)))));
  const net::TypedObject feed = bob.request("getMessages");
  ASSERT_TRUE(succeeded(feed));
  const net::ObjectArray& messages = *feed.getObjectArray("messages");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(*messages[0].getString("code"), "SG");
  EXPECT_EQ(*messages[1].getString("code"), "AF");
  EXPECT_EQ(messages[0].getInt("refUserId"), annId);

  bob.takeOthers();
  ann.takeOthers();
  ASSERT_TRUE(succeeded(
      bob.request("acceptGift", net::TypedObject().putInt("id", *messages[0].getInt("id")))));
  // Bob's own update came before the answer; Ann, who follows Bob, sees his new chips.
  const auto before = bob.takeOthers();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(before.front().has_user_variables_update());
  EXPECT_EQ(variableOf(before.front().user_variables_update().user().variables(), "gameInfo")
                .getLong("chips"),
            100000 + kGift);
  buddy = ann.waitFor(wire::Frame::kBuddyUpdate).buddy_update();
  EXPECT_EQ(variableOf(buddy.buddy().variables(), "gameInfo").getLong("chips"), 100000 + kGift);

  ann.takeOthers();
  ASSERT_TRUE(succeeded(ann.request(
      "removeFriend", net::TypedObject().putString("friendId", std::to_string(bobId)))));
  buddy = onlyBuddyUpdateOf(ann.takeOthers());
  EXPECT_EQ(buddy.buddy().name(), std::to_string(bobId));
  EXPECT_TRUE(buddy.removed());
}

TEST_F(SocialOverWireTest, AChangedProfileIsPushedAsUserInfo) {
  TestClient ann(server_.port());
  signIn(ann, "ann-device");
  ann.takeOthers();
  const std::string avatar = kPictures + "/TallisService/images/ava3.jpg";
  const net::TypedObject answer = ann.request(
      "changeProfile",
      net::TypedObject().putString("avatar", avatar).putString("displayName", "Queen Ann"));
  ASSERT_TRUE(succeeded(answer)) << answer.debugString();
  const auto before = ann.takeOthers();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_TRUE(before[0].has_user_variables_update());
  const net::TypedObject userInfo =
      variableOf(before[0].user_variables_update().user().variables(), "userInfo");
  EXPECT_EQ(*userInfo.getString("displayName"), "Queen Ann");
  EXPECT_EQ(*userInfo.getString("avatar"), avatar);

  const net::TypedObject refused = ann.request(
      "changeProfile", net::TypedObject().putString("avatar", avatar).putString("displayName", ""));
  EXPECT_EQ(refused.getBool("success"), false);
  EXPECT_TRUE(ann.takeOthers().empty());
}

}  // namespace
}  // namespace quintara::server
