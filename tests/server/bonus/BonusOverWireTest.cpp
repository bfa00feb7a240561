// The bonus's two requests through the real game port: the "gameInfo" update comes before the
// answer, and collections sent back to back from several connections of one player credit once.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/Codec.h"
#include "server/bonus/BonusCommands.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestServer.h"

namespace quintara::server {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

constexpr std::int64_t kBonus = 1500;

// Returns the first "gameInfo" value that decodes to an object. If there is none, ADD_FAILURE
// marks the test as failed without leaving the function, and the empty object returned lets the
// caller go on to its own checks.
net::TypedObject gameInfoOf(const wire::UserVariablesUpdate& update) {
  for (const auto& v : update.user().variables()) {
    if (v.name() == "gameInfo") {
      const auto value = net::codec::decode(v.value());
      if (value && value->asObject()) {
        return *value->asObject();
      }
    }
  }
  ADD_FAILURE() << "no gameInfo";
  return {};
}

// Builds the request as a bare frame, so that a test can send many in a row without waiting for
// each answer, as request() would.
wire::Frame collectFrame() {
  wire::Frame frame;
  auto* request = frame.mutable_extension_request();
  request->set_command("collectBonus");
  net::codec::encode(net::TypedObject{}, request->mutable_params());
  request->set_room_id(1);
  return frame;
}

class BonusOverWireTest : public ::testing::Test {
 protected:
  BonusOverWireTest()
      : server_(TestServerOptions{.setup = [](CommandRegistry& registry, Database&) {
          registerBonusCommands(registry, BonusSettings{{kBonus, std::chrono::minutes(60)}});
        }}) {}

  // Signs in, joins the room and throws away the frames that came with it, so that a later
  // takeOthers() shows what the test's own requests caused. The user's name on the wire is the
  // account id in decimal, which is what gets returned.
  std::int64_t signIn(TestClient& client, const std::string& device) {
    const auto login = client.signInGuest(device);
    EXPECT_TRUE(client.joinRoom().success());
    client.takeOthers();
    return std::stoll(login.result.user().name());
  }

  // The query runs on the game thread, where the server's own database work is done, and hands
  // back a plain count, so nothing tied to the database leaves that thread.
  int bonusCredits(std::int64_t userId) {
    return server_.onGameThread([userId](GameServer&, Database& db) {
      auto q = db.query("SELECT COUNT(*) FROM ledger WHERE user_id = ?1 AND reason = 'bonus.timed'",
                        userId);
      q.next();
      return static_cast<int>(q.int64(0));
    });
  }

  TestServer server_;
};

TEST_F(BonusOverWireTest, InfoThenCollectWithTheUpdateBeforeTheAnswer) {
  TestClient ann(server_.port());
  signIn(ann, "ann-device");
  const net::TypedObject info = ann.request("getBonusInfo");
  EXPECT_EQ(info.getBool("success"), true);
  EXPECT_EQ(info.getLong("bonusChips"), kBonus);
  EXPECT_EQ(info.getLong("nextBonusIn"), 0);
  EXPECT_TRUE(ann.takeOthers().empty()) << "asking changes nothing";

  const net::TypedObject collected = ann.request("collectBonus");
  ASSERT_EQ(collected.getBool("success"), true);
  EXPECT_EQ(collected.getLong("collected"), kBonus);
  // The 60-minute interval set in the fixture, in seconds.
  EXPECT_EQ(collected.getLong("nextBonusIn"), 3600);
  const auto before = ann.takeOthers();
  // The answer has been read by now, so the one update has to be waiting here already.
  ASSERT_EQ(before.size(), 1u);
  ASSERT_TRUE(before.front().has_user_variables_update());
  // A new guest has 100000 chips, so the update must already show 101500, the balance after the
  // credit.
  EXPECT_EQ(gameInfoOf(before.front().user_variables_update()).getLong("chips"), 100000 + kBonus);

  server_.clock().advance(std::chrono::minutes(59));
  const net::TypedObject early = ann.request("collectBonus");
  EXPECT_EQ(early.getBool("success"), false);
  EXPECT_EQ(*early.getString("errorMessage"), kBonusNotReady);
  // 59 of the 60 minutes have passed, which leaves 60 seconds.
  EXPECT_EQ(early.getLong("nextBonusIn"), 60);
  EXPECT_TRUE(ann.takeOthers().empty()) << "a refusal sends no update";

  server_.clock().advance(std::chrono::minutes(1));
  EXPECT_EQ(ann.request("collectBonus").getBool("success"), true);
}

TEST_F(BonusOverWireTest, CollectionsFromManyConnectionsCreditOnce) {
  TestClient first(server_.port());
  const std::int64_t id = signIn(first, "bob-device");
  for (int i = 0; i < 8; ++i) {
    // Sent without reading any answers, so several requests can be under way when the second
    // sign-in closes this connection.
    first.send(collectFrame());
  }
  // The same player signs in again elsewhere (closing the first connection) and asks again.
  TestClient second(server_.port());
  // The same device must lead to the same account; with two accounts, two credits would be correct
  // and the test would prove nothing.
  ASSERT_EQ(signIn(second, "bob-device"), id);
  for (int i = 0; i < 8; ++i) {
    second.send(collectFrame());
  }
  int successes = 0;
  int answers = 0;
  // All eight requests on the open connection must be answered, refusals included. Other frames,
  // such as variable updates, don't count towards the eight.
  while (answers < 8) {
    const wire::Frame frame = second.waitFor(wire::Frame::kExtensionResponse);
    const auto params = net::codec::decode(frame.extension_response().params());
    ASSERT_TRUE(params);
    ++answers;
    successes += params->getBool("success") == true ? 1 : 0;
  }
  // The first connection's answers, as far as they came before it was closed.
  while (auto frame = first.receive()) {
    // Update frames are skipped. The number of answers here is not checked, since it depends on
    // when the connection was closed.
    if (frame->has_extension_response()) {
      const auto params = net::codec::decode(frame->extension_response().params());
      successes += params && params->getBool("success") == true ? 1 : 0;
    }
  }
  // The single success may fall on either connection, so the two are added up before comparing.
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(bonusCredits(id), 1);
  // Checks the balance itself as well as the row count: one credit makes 101500, two would make
  // 103000.
  EXPECT_EQ(
      server_.onGameThread([id](GameServer&, Database& db) { return Ledger(db).balance(id); }),
      100000 + kBonus);
  EXPECT_TRUE(
      server_.onGameThread([](GameServer&, Database& db) { return Ledger(db).audit(); }).empty());
}

}  // namespace
}  // namespace quintara::server
