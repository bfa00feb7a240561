// Two game servers behind one address, in one process, sharing one database file and one Redis:
// a sign-in on one closes the account's connection on the other, and what a request on one
// marks for players on the other (variables, buddy updates, room pushes) reaches them there in
// the frames and the order a single server would send.

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "net/Codec.h"
#include "server/bus/RedisBus.h"
#include "server/social/SocialCommands.h"
#include "server/storage/Ledger.h"
#include "tests/server/support/FrameReading.h"
#include "tests/server/support/PrivateRedis.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestServer.h"

namespace quintara::server {
namespace {

using testing::PrivateRedis;
using testing::TempDir;
using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;
using testing::variableOf;
using testing::within;
using namespace std::chrono_literals;

constexpr std::int64_t kGift = 3000;
constexpr std::int64_t kStart = 100000;

bool succeeded(const net::TypedObject& answer) {
  return answer.getBool("success") == true;
}

class InstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateRedis::address()) {
      GTEST_SKIP() << PrivateRedis::whyMissing();
    }
    a_.emplace(options("a"));
    b_.emplace(options("b"));
  }

  TestServerOptions options(const std::string& name) {
    RedisBusOptions bus;
    bus.address = *PrivateRedis::address();
    bus.ns = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    bus.instanceId = name;
    auto made = std::make_shared<RedisBus>(std::move(bus));
    buses_.push_back(made);
    return TestServerOptions{.setup =
                                 [](CommandRegistry& registry, Database&) {
                                   registerSocialCommands(
                                       registry,
                                       SocialSettings{kGift, {"http://127.0.0.1:8080"}, 100});
                                 },
                             .dataDir = dir_.path(),
                             .bus = made};
  }

  // Signed in and in the lobby, every instance listening to the bus.
  std::int64_t signIn(TestClient& client, const std::string& device) {
    for (const auto& bus : buses_) {
      EXPECT_TRUE(within(5s, [&] { return bus->subscribed(); }));
    }
    const auto login = client.signInGuest(device);
    EXPECT_TRUE(client.joinRoom().success());
    client.takeOthers();
    return std::stoll(login.result.user().name());
  }

  static std::vector<wire::BuddyUpdate> buddyUpdates(const std::vector<wire::Frame>& frames) {
    std::vector<wire::BuddyUpdate> updates;
    for (const auto& f : frames) {
      if (f.has_buddy_update()) {
        updates.push_back(f.buddy_update());
      }
    }
    return updates;
  }

  TempDir dir_;
  std::vector<std::shared_ptr<RedisBus>> buses_;
  std::optional<TestServer> a_;
  std::optional<TestServer> b_;
};

TEST_F(InstancesTest, ASignInOnOneInstanceClosesTheAccountsConnectionOnTheOther) {
  TestClient bobOnA(a_->port());
  TestClient annOnA(a_->port());
  const std::int64_t bob = signIn(bobOnA, "bob-device");
  const std::int64_t ann = signIn(annOnA, "ann-device");
  ASSERT_TRUE(succeeded(
      bobOnA.request("addFriend", net::TypedObject().putString("friendId", std::to_string(ann)))));
  bobOnA.takeOthers();

  TestClient annOnB(b_->port());
  const auto again = annOnB.signInGuest("ann-device");
  ASSERT_TRUE(again.result.success());
  EXPECT_EQ(std::stoll(again.result.user().name()), ann);
  EXPECT_TRUE(annOnA.waitClosed());

  // Still signed in, on B: A knows it, and her follower hears of no sign-out.
  EXPECT_TRUE(a_->onGameThread([&](GameServer& s, Database&) { return s.isOnline(ann); }));
  EXPECT_TRUE(b_->onGameThread([&](GameServer& s, Database&) { return s.isOnline(ann); }));
  ASSERT_TRUE(succeeded(bobOnA.request("pingServer", {}, std::nullopt)));
  for (const auto& update : buddyUpdates(bobOnA.takeOthers())) {
    EXPECT_TRUE(update.buddy().online());
  }
  EXPECT_TRUE(b_->onGameThread([&](GameServer& s, Database&) { return s.isOnline(bob); }));
  ASSERT_TRUE(annOnB.joinRoom().success());
  EXPECT_TRUE(succeeded(annOnB.request("pingServer", {}, std::nullopt)));
}

TEST_F(InstancesTest, FollowsGiftsAndProfilesReachPlayersOnTheOtherInstance) {
  TestClient ann(a_->port());
  auto bobClient = std::make_unique<TestClient>(b_->port());
  TestClient& bob = *bobClient;
  const std::int64_t annId = signIn(ann, "ann-device");
  const std::int64_t bobId = signIn(bob, "bob-device");

  // Bob is on B, yet online for Ann on A.
  ASSERT_TRUE(succeeded(
      ann.request("addFriend", net::TypedObject().putString("friendId", std::to_string(bobId)))));
  auto updates = buddyUpdates(ann.takeOthers());
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].buddy().name(), std::to_string(bobId));
  EXPECT_TRUE(updates[0].buddy().online());

  ASSERT_TRUE(succeeded(
      ann.request("sendGift", net::TypedObject().putString("friendId", std::to_string(bobId)))));
  const net::TypedObject feed = bob.request("getMessages");
  ASSERT_TRUE(succeeded(feed));
  const net::ObjectArray& messages = *feed.getObjectArray("messages");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(*messages[0].getString("code"), "SG");
  EXPECT_EQ(messages[0].getInt("refUserId"), annId);
  EXPECT_EQ(*messages[1].getString("code"), "AF");

  bob.takeOthers();
  ASSERT_TRUE(succeeded(
      bob.request("acceptGift", net::TypedObject().putInt("id", *messages[0].getInt("id")))));
  auto buddy = ann.waitFor(wire::Frame::kBuddyUpdate).buddy_update();
  EXPECT_EQ(buddy.buddy().name(), std::to_string(bobId));
  EXPECT_EQ(variableOf(buddy.buddy().variables(), "gameInfo").getLong("chips"), kStart + kGift);

  const std::string avatar = "http://127.0.0.1:8080/TallisService/images/ava2.jpg";
  ASSERT_TRUE(succeeded(bob.request(
      "changeProfile",
      net::TypedObject().putString("avatar", avatar).putString("displayName", "Bobby"))));
  buddy = ann.waitFor(wire::Frame::kBuddyUpdate).buddy_update();
  const net::TypedObject userInfo = variableOf(buddy.buddy().variables(), "userInfo");
  ASSERT_NE(userInfo.getString("displayName"), nullptr);
  EXPECT_EQ(*userInfo.getString("displayName"), "Bobby");

  // Ann signs in again on A: her buddy list shows Bob, on B, online.
  TestClient annAgain(a_->port());
  const auto login = annAgain.signInGuest("ann-device");
  ASSERT_TRUE(login.buddies.has_value());
  ASSERT_EQ(login.buddies->buddies_size(), 1);
  EXPECT_TRUE(login.buddies->buddies(0).online());
  EXPECT_TRUE(ann.waitClosed());
  ASSERT_TRUE(annAgain.joinRoom().success());
  annAgain.takeOthers();

  // Bob leaves B: Ann on A hears he is offline.
  bobClient.reset();
  buddy = annAgain.waitFor(wire::Frame::kBuddyUpdate).buddy_update();
  EXPECT_EQ(buddy.buddy().name(), std::to_string(bobId));
  EXPECT_FALSE(buddy.buddy().online());
}

TEST_F(InstancesTest, WorkForAPlayerOnTheOtherInstanceReachesThemAfterTheCommit) {
  TestClient ann(a_->port());
  TestClient bob(b_->port());
  signIn(ann, "ann-device");
  const std::int64_t bobId = signIn(bob, "bob-device");

  // As a purchase credited by A's HTTP services for Bob, who plays on B.
  a_->onGameThread([&](GameServer& s, Database&) {
    s.runAs(bobId, [&](CommandContext& ctx) {
      Ledger(ctx.database()).move(bobId, 500, "purchase", "order-1", ctx.nowMs());
      ctx.userVariableChanged(bobId, "gameInfo");
      ctx.pushToRoom("testPush", net::TypedObject().putInt("n", 1));
    });
    return 0;
  });
  const auto variables = bob.waitFor(wire::Frame::kUserVariablesUpdate).user_variables_update();
  EXPECT_EQ(variables.user().name(), std::to_string(bobId));
  ASSERT_EQ(variables.changed_size(), 1);
  EXPECT_EQ(variables.changed(0), "gameInfo");
  EXPECT_EQ(variableOf(variables.user().variables(), "gameInfo").getLong("chips"), kStart + 500);
  // The push comes after the variables, as from one server; both lobbies get it.
  const auto push = bob.waitFor(wire::Frame::kExtensionResponse).extension_response();
  EXPECT_EQ(push.command(), "testPush");
  EXPECT_TRUE(bob.takeOthers().empty());
  EXPECT_EQ(ann.waitFor(wire::Frame::kExtensionResponse).extension_response().command(),
            "testPush");

  // Who is signed in, for announcements: everyone on both.
  auto players = a_->onGameThread([](GameServer& s, Database&) { return s.signedInPlayers(); });
  std::sort(players.begin(), players.end());
  auto onB = b_->onGameThread([](GameServer& s, Database&) { return s.signedInPlayers(); });
  std::sort(onB.begin(), onB.end());
  EXPECT_EQ(players.size(), 2u);
  EXPECT_EQ(players, onB);
}

}  // namespace
}  // namespace quintara::server
