// A first play reaches the players signed in at that moment, so that guests who know nobody
// can find each other in the feed; players not signed in hear nothing of it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "server/slot/SlotCommands.h"
#include "server/social/SocialCommands.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestServer.h"

namespace quintara::server {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

struct Entry {
  std::string code;
  std::int32_t refUserId;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> feedOf(TestClient& client) {
  const net::TypedObject answer = client.request("getMessages");
  std::vector<Entry> entries;
  if (const net::ObjectArray* messages = answer.getObjectArray("messages")) {
    for (const net::TypedObject& m : *messages) {
      entries.push_back({*m.getString("code"), m.getInt("refUserId").value_or(0)});
    }
  }
  return entries;
}

std::int32_t signIn(TestClient& client, const std::string& device) {
  const auto login = client.signInGuest(device);
  EXPECT_TRUE(client.joinRoom().success());
  client.takeOthers();
  return std::stoi(login.result.user().name());
}

TEST(NewcomerFeedTest, AFirstPlayReachesThePlayersSignedInAndNobodyElse) {
  TestServer server(TestServerOptions{.setup = [](CommandRegistry& registry, Database&) {
    registerSlotCommands(registry);
    registerSocialCommands(registry, SocialSettings{1000, {"http://127.0.0.1:8080"}, 100});
  }});
  std::optional<TestClient> away(std::in_place, server.port());
  signIn(*away, "away-device");
  away.reset();  // signed up earlier, not signed in now
  TestClient ann(server.port());
  TestClient bob(server.port());
  signIn(ann, "ann-device");
  const std::int32_t bobId = signIn(bob, "bob-device");

  const net::TypedObject commoner = net::TypedObject().putInt("slotsId", 1);
  ASSERT_EQ(bob.request("startGame", commoner).getBool("success"), true);
  ASSERT_EQ(bob.request("startGame", commoner).getBool("success"), true);  // not a first play

  EXPECT_EQ(feedOf(ann), (std::vector<Entry>{{"FP", bobId}}));
  EXPECT_EQ(feedOf(bob), (std::vector<Entry>{{"FP", bobId}}));
  TestClient back(server.port());
  signIn(back, "away-device");
  EXPECT_TRUE(feedOf(back).empty());
}

}  // namespace
}  // namespace quintara::server
