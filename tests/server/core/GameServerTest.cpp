// The game port over real loopback TCP: session rules, rooms, dispatch, pushes and bad input.

#include "server/core/GameServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "net/Codec.h"
#include "net/Framing.h"
#include "server/core/UserVariables.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestServer.h"

namespace quintara::server {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

// Handlers that exercise the contract of CommandContext.
void registerTestCommands(CommandRegistry& registry, Database&) {
  // The amount may be negative, which is how tests take chips away. A move the ledger refuses,
  // such as an overdraft, ends the handler before the change is marked, so no update goes out.
  registry.add("credit", [](CommandContext& ctx, const net::TypedObject& params) {
    const auto amount = params.getLong("amount");
    if (!amount) {
      return std::optional(refusal("amount missing"));
    }
    Ledger(ctx.database()).move(ctx.userId(), *amount, "test.credit", "", ctx.nowMs());
    // Marks gameInfo as changed for this user. The handler sends nothing itself; the push goes out
    // ahead of its answer.
    ctx.userVariableChanged(ctx.userId(), variable::kGameInfo);
    return std::optional(successAnswer());
  });
  // Moves chips and marks the change before it throws, so a test can see that both the ledger
  // entry and the pending push are dropped when a handler fails.
  registry.add("creditThenFail", [](CommandContext& ctx, const net::TypedObject&) {
    Ledger(ctx.database()).move(ctx.userId(), 500, "test.credit", "", ctx.nowMs());
    ctx.userVariableChanged(ctx.userId(), variable::kGameInfo);
    throw std::runtime_error("handler broke after the credit");
    // Never reached, but needed: without a return statement the lambda's return type would be
    // deduced as void instead of an optional answer.
    return std::optional<net::TypedObject>();
  });
  // The push is requested before the answer is returned, yet the client must receive the answer
  // first, so pushToRoom has to hold the push back until the handler is done.
  registry.add("announce", [](CommandContext& ctx, const net::TypedObject&) {
    net::TypedObject news;
    news.putLong("from", ctx.userId());
    ctx.pushToRoom("news", news);
    return std::optional(successAnswer());
  });
  // An empty optional means that no answer frame is sent, unlike a refusal, which is an answer
  // with success false.
  registry.add("silent", [](CommandContext&, const net::TypedObject&) {
    return std::optional<net::TypedObject>();
  });
}

// Fixture that runs a server with the commands above. Tests talk to it as clients over TCP and
// look behind it through onGameThread, which runs a function on the thread that owns the server
// and database and hands back its result.
class GameServerTest : public ::testing::Test {
 protected:
  GameServerTest() : server_(TestServerOptions{.setup = registerTestCommands}) {}

  // Reads the balance from the ledger itself, so a test can compare what was stored with what was
  // pushed to the client.
  std::int64_t chipsOf(std::int64_t userId) {
    return server_.onGameThread(
        [userId](GameServer&, Database& db) { return Ledger(db).balance(userId); });
  }
  // The user name is the account id in decimal. A refused login carries no such name, and
  // std::stoll throws on an empty one, so call this only after a successful login.
  static std::int64_t idOf(const TestClient::Login& login) {
    return std::stoll(login.result.user().name());
  }
  // A value that fails to decode fails the test but still yields an empty object, so the checks
  // that follow report missing keys.
  static net::TypedObject decoded(const wire::TypedObject& object) {
    auto value = net::codec::decode(object);
    EXPECT_TRUE(value.has_value());
    return value.value_or(net::TypedObject());
  }
  // Finds a user variable by name and copies its object into storage, since the decoded value dies
  // with the loop body. The returned pointer refers to storage; it is null when the variable is
  // absent, does not decode or is not an object.
  static const net::TypedObject* variable(const wire::User& user, std::string_view name,
                                          net::TypedObject& storage) {
    for (const auto& v : user.variables()) {
      if (v.name() == name) {
        auto value = net::codec::decode(v.value());
        if (value && value->asObject()) {
          storage = *value->asObject();
          return &storage;
        }
      }
    }
    return nullptr;
  }
  // Writes the row straight into the table, with no command and no push involved. The test
  // therefore calls it before the follower's login, whose buddy list then has to show it.
  void follow(std::int64_t follower, std::int64_t followee) {
    server_.onGameThread([=](GameServer&, Database& db) {
      return db.execute(
          "INSERT INTO follows (follower_id, followee_id, created_ms) VALUES (?1, ?2, 1)", follower,
          followee);
    });
  }
  // Also serves as a barrier: once the answer is here, the server has worked through what this
  // client sent before. It passes no room, so it works before joining, and a missing success field
  // counts as false.
  bool pinged(TestClient& client) {
    return client.request("pingServer", {}, std::nullopt).getBool("success") == true;
  }

  // GoogleTest builds a new fixture for each test, so every test has its own server and can reuse
  // device ids such as d1 and expect the opening 100000 chips.
  TestServer server_;
};

// ----- handshake and login

TEST_F(GameServerTest, MajorOneIsAcceptedAnyOtherHandshakeAnsweredThenClosed) {
  struct Case {
    const char* protocol;
    std::string clientVersion;
    bool accepted;
  };
  // The version text is tested at its limit: 64 characters pass and 65 are refused, even with a
  // good protocol.
  const Case cases[] = {
      {"quintara/1", "desktop 0.1", true},         {"quintara/1.7", std::string(64, 'v'), true},
      {"quintara/2", "desktop 0.1", false},        {"quintara/1.x", "desktop 0.1", false},
      {"quintara/1", std::string(65, 'v'), false},
  };
  for (const Case& c : cases) {
    TestClient client(server_.port());
    wire::Frame hello;
    hello.mutable_handshake()->set_protocol(c.protocol);
    hello.mutable_handshake()->set_client_version(c.clientVersion);
    client.send(hello);
    const auto result = client.waitFor(wire::Frame::kHandshakeResult).handshake_result();
    EXPECT_EQ(result.success(), c.accepted) << c.protocol;
    if (c.accepted) {
      // The connection goes on to the login.
      EXPECT_TRUE(client.login(TestClient::guestParams(c.protocol)).result.success()) << c.protocol;
    } else {
      EXPECT_EQ(result.error_message(), "Unsupported protocol") << c.protocol;
      // The answer was read before this wait, so the server must deliver the refusal first and
      // close afterwards.
      EXPECT_TRUE(client.waitClosed()) << c.protocol;
    }
  }
}

TEST_F(GameServerTest, GuestLoginCreatesTheAccountOnce) {
  std::int64_t id = 0;
  {
    // The inner scope ends this connection before the same device signs in again, so the second
    // login is a plain return and not a takeover of a live session.
    TestClient client(server_.port());
    const auto login = client.signInGuest("a1b2c3d4a1b2c3d4a1b2c3d4a1b2c3d4");
    id = idOf(login);
    EXPECT_EQ(login.result.user().id(), id);
    const net::TypedObject data = decoded(login.result.data());
    EXPECT_EQ(data.getInt("isNewAccount"), 1);
    const auto* game = data.getObject("gameInfo");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getLong("chips"), 100000);
    for (const char* key : {"dailyTicket", "friendTicket", "jackpots"}) {
      EXPECT_TRUE(game->getInt(key).has_value()) << key;
    }
    EXPECT_TRUE(game->getLong("biggestWon").has_value());
    const auto* info = data.getObject("userInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(*info->getString("displayName"), "Guest");
    EXPECT_TRUE(info->getString("avatar") && info->getString("email"));
    // The time can be compared exactly because the server takes it from the clock that the test
    // holds and advances.
    EXPECT_EQ(info->getLong("loggedIn"), server_.clock().nowMs());
    EXPECT_TRUE(info->getLong("loggedOut").has_value());
  }
  TestClient again(server_.port());
  const auto login = again.signInGuest("a1b2c3d4a1b2c3d4a1b2c3d4a1b2c3d4");
  EXPECT_EQ(idOf(login), id);
  EXPECT_EQ(decoded(login.result.data()).getInt("isNewAccount"), 0);
  TestClient other(server_.port());
  EXPECT_NE(idOf(other.signInGuest("ffffffffffffffffffffffffffffffff")), id);
}

// Checked from two sides: the helper's login must use up everything the server sends, and a second
// client reads the raw frames one by one to see their order.
TEST_F(GameServerTest, LoginIsFollowedByBothOwnVariablesThenTheBuddyList) {
  TestClient client(server_.port());
  ASSERT_TRUE(client.handshake());
  client.login(TestClient::guestParams("d1"));
  // The frames right after the login result, in their order.
  const auto others = client.takeOthers();
  // Empty because login() has already taken the variables and the buddy list; anything left over
  // would be an extra frame.
  EXPECT_TRUE(others.empty());
  TestClient second(server_.port());
  ASSERT_TRUE(second.handshake());
  // The request is built by hand because login() would collect the following frames and hide the
  // order in which they came.
  wire::Frame frame;
  frame.mutable_login_request()->set_zone("QXZone");
  net::codec::encode(TestClient::guestParams("d2"),
                     frame.mutable_login_request()->mutable_params());
  second.send(frame);
  std::vector<wire::Frame::BodyCase> order;
  for (int i = 0; i < 3; ++i) {
    order.push_back(second.receive()->body_case());
  }
  EXPECT_EQ(order, (std::vector<wire::Frame::BodyCase>{wire::Frame::kLoginResult,
                                                       wire::Frame::kUserVariablesUpdate,
                                                       wire::Frame::kBuddyListInit}));
}

TEST_F(GameServerTest, OwnVariablesCarryEveryKeyWithItsType) {
  TestClient client(server_.port());
  const auto login = client.signInGuest("d1");
  ASSERT_TRUE(login.variables.has_value());
  const auto& update = *login.variables;
  // Compares the list as it stands, so the order counts too: userInfo comes before gameInfo.
  EXPECT_EQ(std::vector<std::string>(update.changed().begin(), update.changed().end()),
            (std::vector<std::string>{"userInfo", "gameInfo"}));
  // The helper idOf depends on this: it reads the account id back from the name.
  EXPECT_EQ(update.user().name(), std::to_string(update.user().id()));
  net::TypedObject info;
  net::TypedObject game;
  ASSERT_NE(variable(update.user(), "userInfo", info), nullptr);
  ASSERT_NE(variable(update.user(), "gameInfo", game), nullptr);
  // These are read as strings, money and cash included, while chips in gameInfo is a long. The
  // getters are typed, so a key sent with another type counts as missing here.
  for (const char* key : {"money", "cash", "logo", "userName", "avatar", "displayName"}) {
    EXPECT_NE(info.getString(key), nullptr) << key;
  }
  for (const char* key : {"glory", "rank", "serverTime"}) {
    EXPECT_TRUE(info.getLong(key).has_value()) << key;
  }
  EXPECT_NE(info.getIntArray("wishList"), nullptr);
  EXPECT_EQ(game.getLong("chips"), 100000);
  EXPECT_TRUE(game.getLong("biggestWon").has_value());
  for (const char* key : {"jackpots", "dailyTicket", "friendTicket"}) {
    EXPECT_TRUE(game.getInt(key).has_value()) << key;
  }
}

// Unlike a refused first login, this refusal leaves the connection open and the first account
// signed in.
TEST_F(GameServerTest, ASecondLoginOnTheSameConnectionIsRefusedWithTheExactText) {
  TestClient client(server_.port());
  const auto first = client.signInGuest("d1");
  const auto again = client.login(TestClient::guestParams("d2"));
  EXPECT_FALSE(again.result.success());
  // The placeholders {0} and {1} are part of the expected text; the server sends them unfilled.
  EXPECT_EQ(again.result.error_message(), "User {0} is already logged in Zone {1}");
  // Still signed in as before.
  ASSERT_TRUE(client.joinRoom().success());
  EXPECT_EQ(client.request("credit", net::TypedObject().putLong("amount", 1)).getBool("success"),
            true);
  // The credit of 1 lands on the first account, 100000 + 1, which shows that the refused login did
  // not change who the connection belongs to.
  EXPECT_EQ(chipsOf(idOf(first)), 100001);
}

// One account has one live connection: the newer login succeeds and the older connection is
// closed.
TEST_F(GameServerTest, ALoginFromAnotherConnectionClosesTheOlderOne) {
  TestClient older(server_.port());
  const auto first = older.signInGuest("shared-device");
  TestClient newer(server_.port());
  const auto second = newer.signInGuest("shared-device");
  EXPECT_EQ(idOf(first), idOf(second));
  EXPECT_TRUE(second.result.success());
  EXPECT_TRUE(older.waitClosed());
  EXPECT_TRUE(pinged(newer));
  // Asked after the older connection has closed, because its closing must not mark the user
  // offline while the newer one holds the session.
  const bool online = server_.onGameThread(
      [id = idOf(second)](GameServer& s, Database&) { return s.isOnline(id); });
  EXPECT_TRUE(online);
}

TEST_F(GameServerTest, ARefusedLoginIsAnsweredThenTheConnectionIsClosed) {
  auto noDevice = TestClient::guestParams("x");
  noDevice.remove("deviceId");
  // Adding an access token turns the guest parameters into a social login. The token was never
  // registered with the test verifier, so it cannot verify.
  auto forged = TestClient::guestParams("100000000000999");
  forged.putString("accessToken", "forged");
  struct Case {
    const char* what;
    net::TypedObject params;
    std::string zone;
    std::string error;
  };
  const Case cases[] = {
      {"no device id", noDevice, "QXZone", "Missing deviceId"},
      {"unknown zone", TestClient::guestParams("x"), "OtherZone", "Zone not found: OtherZone"},
      {"a token that does not verify", forged, "QXZone", "Invalid social network token"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh connection, since a refused login ends the one it came on.
    TestClient client(server_.port());
    ASSERT_TRUE(client.handshake()) << c.what;
    const auto refused = client.login(c.params, c.zone);
    EXPECT_FALSE(refused.result.success()) << c.what;
    EXPECT_EQ(refused.result.error_message(), c.error) << c.what;
    EXPECT_TRUE(client.waitClosed()) << c.what;
  }
  // A new connection may sign in.
  TestClient again(server_.port());
  EXPECT_TRUE(again.signInGuest("x").result.success());
}

// The account follows from the id the token verifies to. The device id sent along, ending in 999,
// differs from the verified one, ending in 001, and must not matter.
TEST_F(GameServerTest, SocialPlayersAreKnownByTheVerifiedIdOnly) {
  // Two tokens for one id, as when a player gets a new token between logins; both must lead to the
  // same account.
  server_.tokens().add("token-a", "100000000000001");
  server_.tokens().add("token-b", "100000000000001");
  auto params = TestClient::guestParams("100000000000999");
  params.putString("displayName", "Ada");
  params.putString("avatar", "http://127.0.0.1:8080/100000000000001/picture?type=square");
  params.putString("accessToken", "token-a");

  TestClient first(server_.port());
  ASSERT_TRUE(first.handshake());
  const auto login = first.login(params);
  ASSERT_TRUE(login.result.success()) << login.result.error_message();
  const net::TypedObject data = decoded(login.result.data());
  EXPECT_EQ(data.getInt("isNewAccount"), 1);
  EXPECT_EQ(*data.getObject("userInfo")->getString("displayName"), "Ada");
  EXPECT_EQ(*data.getObject("userInfo")->getString("avatar"),
            "http://127.0.0.1:8080/100000000000001/picture?type=square");

  TestClient second(server_.port());
  ASSERT_TRUE(second.handshake());
  params.putString("accessToken", "token-b");
  const auto again = second.login(params);
  EXPECT_EQ(again.result.user().id(), login.result.user().id());

  // The device id is the one used in both good logins, so the refusal shows that a bad token does
  // not fall back to that device or to a guest account.
  TestClient forged(server_.port());
  ASSERT_TRUE(forged.handshake());
  params.putString("accessToken", "forged");
  const auto refused = forged.login(params);
  EXPECT_FALSE(refused.result.success());
  EXPECT_EQ(refused.result.error_message(), "Invalid social network token");
  // A guest whose device id equals the social id is someone else.
  TestClient guest(server_.port());
  EXPECT_NE(guest.signInGuest("100000000000001").result.user().id(), login.result.user().id());
}

// ----- rooms and dispatch

TEST_F(GameServerTest, TheLobbyIsRoomOneAndOtherRoomsDoNotExist) {
  TestClient client(server_.port());
  client.signInGuest("d1");
  // A failed join leaves the connection usable: the same client enters the lobby next.
  const auto missing = client.joinRoom("Casino");
  EXPECT_FALSE(missing.success());
  EXPECT_EQ(missing.error_message(), "Room not found: Casino");
  const auto lobby = client.joinRoom("QXRoom");
  EXPECT_TRUE(lobby.success());
  EXPECT_EQ(lobby.room().id(), 1);
  EXPECT_EQ(lobby.room().name(), "QXRoom");
}

TEST_F(GameServerTest, RequestsOutsideTheJoinedRoomAreRefused) {
  TestClient client(server_.port());
  const auto login = client.signInGuest("d1");
  const net::TypedObject credit = net::TypedObject().putLong("amount", 5);
  struct Case {
    const char* what;
    std::optional<std::int32_t> room;
  };
  // Before joining, with no room, and with a room id that is not the joined one.
  EXPECT_EQ(*client.request("credit", credit, 1).getString("errorMessage"), "Not in room");
  ASSERT_TRUE(client.joinRoom().success());
  for (const Case c : {Case{"no room", std::nullopt}, Case{"another room", 2}}) {
    // The client is in room 1 by now, so only the room id in the request is wrong. A request
    // without any room id is refused in the same way.
    const auto answer = client.request("credit", credit, c.room);
    EXPECT_EQ(answer.getBool("success"), false) << c.what;
    EXPECT_EQ(*answer.getString("errorMessage"), "Not in room") << c.what;
  }
  // Every refused request carried a credit of 5, so an unchanged balance proves that the handler
  // did not run.
  EXPECT_EQ(chipsOf(idOf(login)), 100000);
  // After leaving, the room binding is gone again.
  wire::Frame leave;
  leave.mutable_leave_room_request()->set_room_id(1);
  // Nothing waits for an answer to the leave. Frames of one connection are handled in order, so
  // the next request already finds the room left.
  client.send(leave);
  EXPECT_EQ(*client.request("credit", credit, 1).getString("errorMessage"), "Not in room");
}

TEST_F(GameServerTest, PingNeedsNoRoomAndAnswersSuccessOnly) {
  TestClient client(server_.port());
  client.signInGuest("d1");
  const auto answer = client.request(
      "pingServer", net::TypedObject().putString("command", "pingServer"), std::nullopt);
  // Compares the whole object, so any additional field in the answer would fail the test.
  EXPECT_EQ(answer, net::TypedObject().putBool("success", true));
}

TEST_F(GameServerTest, AnUnknownCommandIsAnsweredAndLoggedOnce) {
  TestClient client(server_.port());
  client.signInGuest("d1");
  ASSERT_TRUE(client.joinRoom().success());
  const auto before = server_.logLines().size();
  const auto answer = client.request("makeMeRich");
  EXPECT_EQ(answer.getBool("success"), false);
  EXPECT_EQ(*answer.getString("errorMessage"), "Unknown command: makeMeRich");
  // The ping gives a second log line time to appear before the lines are counted, and it must not
  // write one itself.
  EXPECT_TRUE(pinged(client));
  const auto lines = server_.logLines();
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_NE(lines.back().find("makeMeRich"), std::string::npos);
}

// A client that reads its frames in order knows its new balance before it sees the answer to the
// command that changed it.
TEST_F(GameServerTest, ChangedChipsArePushedBeforeTheAnswer) {
  TestClient client(server_.port());
  const auto login = client.signInGuest("d1");
  ASSERT_TRUE(client.joinRoom().success());
  const auto answer = client.request("credit", net::TypedObject().putLong("amount", -2500));
  EXPECT_EQ(answer.getBool("success"), true);
  // Holds the frames that arrived while request() was waiting for its answer, so finding the
  // update here means it came first.
  const auto before = client.takeOthers();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_TRUE(before[0].has_user_variables_update());
  const auto& update = before[0].user_variables_update();
  EXPECT_EQ(std::vector<std::string>(update.changed().begin(), update.changed().end()),
            std::vector<std::string>{"gameInfo"});
  net::TypedObject game;
  ASSERT_NE(variable(update.user(), "gameInfo", game), nullptr);
  EXPECT_EQ(game.getLong("chips"), 97500);
  // Only the changed variable is sent, not both as after a login. Its chips value is the new
  // balance, 100000 - 2500 = 97500.
  EXPECT_EQ(update.user().variables_size(), 1);
  EXPECT_EQ(chipsOf(idOf(login)), 97500);
}

TEST_F(GameServerTest, AFailingHandlerChangesNothingAndSendsNoUpdate) {
  TestClient client(server_.port());
  const auto login = client.signInGuest("d1");
  ASSERT_TRUE(client.joinRoom().success());
  const auto before = server_.logLines().size();
  const auto answer = client.request("creditThenFail");
  EXPECT_EQ(answer.getBool("success"), false);
  // The client gets a fixed text, not the message of the exception.
  EXPECT_EQ(*answer.getString("errorMessage"), "Internal error");
  EXPECT_TRUE(client.takeOthers().empty());
  // The handler had already moved 500 chips when it threw, so a balance of 100500 would mean the
  // move was kept.
  EXPECT_EQ(chipsOf(idOf(login)), 100000);
  EXPECT_EQ(server_.logLines().size(), before + 1);
  // An overdraft refused by the ledger is the same: nothing moves.
  const auto overdraft = client.request("credit", net::TypedObject().putLong("amount", -100001));
  EXPECT_EQ(overdraft.getBool("success"), false);
  EXPECT_EQ(chipsOf(idOf(login)), 100000);
}

TEST_F(GameServerTest, AHandlerWithoutAnswerSendsNothing) {
  TestClient client(server_.port());
  client.signInGuest("d1");
  ASSERT_TRUE(client.joinRoom().success());
  // Sent by hand, because request() would wait for an answer that does not come.
  wire::Frame frame;
  frame.mutable_extension_request()->set_command("silent");
  frame.mutable_extension_request()->set_room_id(1);
  client.send(frame);
  // The ping is answered after the silent command was handled, so a stray answer to that command
  // would show up among the other frames.
  EXPECT_TRUE(pinged(client));
  EXPECT_TRUE(client.takeOthers().empty());
}

TEST_F(GameServerTest, RoomPushesFollowTheAnswerAndReachEveryoneInTheRoom) {
  TestClient speaker(server_.port());
  const auto login = speaker.signInGuest("d1");
  ASSERT_TRUE(speaker.joinRoom().success());
  TestClient listener(server_.port());
  listener.signInGuest("d2");
  ASSERT_TRUE(listener.joinRoom().success());
  // Signed in but never joins the lobby, so the room push must not reach this client.
  TestClient outside(server_.port());
  outside.signInGuest("d3");

  wire::Frame frame;
  frame.mutable_extension_request()->set_command("announce");
  frame.mutable_extension_request()->set_room_id(1);
  // Sent without request() so that both responses can be read in order. The speaker is in the room
  // as well and gets its own push after the answer.
  speaker.send(frame);
  std::vector<std::string> order;
  for (int i = 0; i < 2; ++i) {
    order.push_back(
        speaker.waitFor(wire::Frame::kExtensionResponse).extension_response().command());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"announce", "news"}));
  const auto push = listener.waitFor(wire::Frame::kExtensionResponse).extension_response();
  EXPECT_EQ(push.command(), "news");
  EXPECT_EQ(decoded(push.params()).getLong("from"), idOf(login));
  // The round trip gives a wrongly addressed push the chance to arrive before the check for
  // leftover frames.
  EXPECT_TRUE(pinged(outside));
  EXPECT_TRUE(outside.takeOthers().empty());
}

// ----- buddies

TEST_F(GameServerTest, FollowersSeePresenceAndChipsOfTheirBuddies) {
  std::int64_t fanId = 0;
  std::int64_t starId = 0;
  {
    // The first logins only create the accounts, because a follow needs both ids. Both clients
    // disconnect at the end of this scope.
    TestClient fan(server_.port());
    fanId = idOf(fan.signInGuest("fan"));
    TestClient star(server_.port());
    starId = idOf(star.signInGuest("star"));
  }
  follow(fanId, starId);

  TestClient fan(server_.port());
  const auto login = fan.signInGuest("fan");
  ASSERT_EQ(login.buddies->buddies_size(), 1);
  EXPECT_EQ(login.buddies->buddies(0).name(), std::to_string(starId));
  EXPECT_FALSE(login.buddies->buddies(0).online());

  // Held by pointer so that the test can end this connection later while the fan stays connected.
  auto star = std::make_unique<TestClient>(server_.port());
  star->signInGuest("star");
  auto update = fan.waitFor(wire::Frame::kBuddyUpdate).buddy_update();
  EXPECT_EQ(update.buddy().name(), std::to_string(starId));
  EXPECT_TRUE(update.buddy().online());
  EXPECT_FALSE(update.removed());

  // The credit command is only accepted inside the joined room. The fan needs no room to receive
  // buddy updates.
  ASSERT_TRUE(star->joinRoom().success());
  star->request("credit", net::TypedObject().putLong("amount", 1000));
  update = fan.waitFor(wire::Frame::kBuddyUpdate).buddy_update();
  net::TypedObject game;
  // A buddy is a different message from a user, so the fixture's lookup does not fit and the
  // variable is searched here.
  for (const auto& v : update.buddy().variables()) {
    if (v.name() == "gameInfo") {
      game = *net::codec::decode(v.value())->asObject();
    }
  }
  EXPECT_EQ(game.getLong("chips"), 101000);
  EXPECT_TRUE(update.buddy().online());

  // Destroying the client closes its socket, and that alone must produce the offline update.
  star.reset();
  update = fan.waitFor(wire::Frame::kBuddyUpdate).buddy_update();
  EXPECT_FALSE(update.buddy().online());
}

TEST_F(GameServerTest, WorkFromAnotherThreadPushesTheOwnersVariables) {
  TestClient client(server_.port());
  const std::int64_t id = idOf(client.signInGuest("buyer"));
  std::int64_t balance = 0;
  std::thread http([&] {
    // callAs is started on the game thread and returns a future. It is waited for on the http
    // thread, which leaves the game thread free to do the work.
    auto done = server_.onGameThread([&](GameServer& s, Database&) {
      return s.callAs(id, [](CommandContext& ctx) {
        const auto b =
            Ledger(ctx.database()).move(ctx.userId(), 50000, "purchase", "order-1", ctx.nowMs());
        // Inside the fixture, variable:: still finds the namespace although a member function has
        // the same name, because lookup before :: ignores functions.
        ctx.userVariableChanged(ctx.userId(), variable::kGameInfo);
        return b;
      });
    });
    balance = done.get();
  });
  // Joining first makes the balance written by the other thread visible here.
  http.join();
  EXPECT_EQ(balance, 150000);
  // The client never joined a room, so the push goes by user and not by room.
  const auto update = client.waitFor(wire::Frame::kUserVariablesUpdate).user_variables_update();
  net::TypedObject game;
  ASSERT_NE(variable(update.user(), "gameInfo", game), nullptr);
  EXPECT_EQ(game.getLong("chips"), 150000);
}

// ----- bad input and idle connections

struct BadInput {
  const char* what;
  std::string bytes;
  bool afterLogin;
};

// Puts the length header in front of the serialized body, as on the wire. The cases below that
// need a length or body of their own call frameHeader directly.
std::string frameBytes(const wire::Frame& frame) {
  std::string body = frame.SerializeAsString();
  return net::frameHeader(static_cast<std::uint32_t>(body.size())) + body;
}

std::vector<BadInput> badInputs() {
  std::vector<BadInput> cases;
  cases.push_back({"zero length", net::frameHeader(0), false});
  // One byte over the limit: 1 MiB is 1048576. No body follows, so the server has to refuse on the
  // header alone.
  cases.push_back({"length over 1 MiB", net::frameHeader(1048577), false});
  // The header's length matches the four bytes that follow, so the framing is right and only the
  // parsing of the body can fail.
  cases.push_back(
      {"garbled body", net::frameHeader(4) + std::string("\xff\xff\xff\xff", 4), false});
  wire::Frame serverOnly;
  serverOnly.mutable_handshake_result()->set_success(true);
  cases.push_back({"a body only the server sends", frameBytes(serverOnly), false});
  wire::Frame early;
  early.mutable_extension_request()->set_command("pingServer");
  cases.push_back({"request before the handshake", frameBytes(early), false});
  wire::Frame noKind;
  auto* entry = noKind.mutable_extension_request()->mutable_params()->add_entries();
  entry->set_key("bet");
  // Merely touching the value makes it present with no kind chosen, which differs from the later
  // case where the entry has no value at all.
  entry->mutable_value();
  noKind.mutable_extension_request()->set_command("spin");
  noKind.mutable_extension_request()->set_room_id(1);
  cases.push_back({"a value without kind", frameBytes(noKind), true});
  // The same key with the values 0 and 1. The client is in no room, so a request that decoded
  // would get a refusal and keep its connection; a close shows that decoding itself failed.
  wire::Frame repeated;
  repeated.mutable_extension_request()->set_command("spin");
  for (int i = 0; i < 2; ++i) {
    auto* e = repeated.mutable_extension_request()->mutable_params()->add_entries();
    e->set_key("bet");
    e->mutable_value()->set_int_value(i);
  }
  cases.push_back({"a repeated key", frameBytes(repeated), true});
  wire::Frame handshakeAgain;
  handshakeAgain.mutable_handshake()->set_protocol("quintara/1");
  cases.push_back({"a second handshake", frameBytes(handshakeAgain), true});
  // The explicit length 3 is needed because the bytes end in a zero, where a plain C string would
  // stop.
  cases.push_back(
      {"a frame without body", net::frameHeader(3) + std::string("\xF0\x01\x00", 3), true});
  wire::Frame noValue;
  noValue.mutable_extension_request()->set_command("spin");
  noValue.mutable_extension_request()->set_room_id(1);
  noValue.mutable_extension_request()->mutable_params()->add_entries()->set_key("bet");
  cases.push_back({"an entry without value", frameBytes(noValue), true});
  wire::Frame falseNull;
  falseNull.mutable_extension_request()->set_command("spin");
  falseNull.mutable_extension_request()->set_room_id(1);
  auto* nullEntry = falseNull.mutable_extension_request()->mutable_params()->add_entries();
  nullEntry->set_key("bet");
  // Null is carried as a boolean in the message, so false can be written on the wire although it
  // has no meaning as a value.
  nullEntry->mutable_value()->set_null_value(false);
  cases.push_back({"a null that is false", frameBytes(falseNull), true});
  // One frame of about 1 MiB: a login whose parameters hold more entries than a frame may.
  wire::Frame wide;
  wide.mutable_login_request()->set_zone("QXZone");
  // The <= makes one entry more than the limit. The keys are all different, so the case cannot
  // fail as a repeated key instead.
  for (std::size_t i = 0; i <= net::codec::kMaxEntriesPerFrame; ++i) {
    auto* e = wide.mutable_login_request()->mutable_params()->add_entries();
    e->set_key(std::to_string(i));
    e->mutable_value()->set_bool_value(true);
  }
  cases.push_back({"a login over the entries of one frame", frameBytes(wide), false});
  wire::Frame deep;
  deep.mutable_extension_request()->set_command("spin");
  deep.mutable_extension_request()->set_room_id(1);
  wire::TypedObject* level = deep.mutable_extension_request()->mutable_params();
  // Puts kMaxNesting objects inside each other below params. Counting params itself, that is one
  // level more than the constant.
  for (int d = 0; d < net::codec::kMaxNesting; ++d) {
    auto* e = level->add_entries();
    e->set_key("d");
    level = e->mutable_value()->mutable_object();
  }
  cases.push_back({"objects nested too deep", frameBytes(deep), true});
  return cases;
}

TEST_F(GameServerTest, BadInputClosesThatConnectionOnlyWithOneLogLine) {
  TestClient bystander(server_.port());
  const auto login = bystander.signInGuest("bystander");
  for (const BadInput& c : badInputs()) {
    TestClient client(server_.port());
    if (c.afterLogin) {
      // A device id of its own for every case, so that no login takes over another's session and
      // disturbs the close or the log count.
      client.signInGuest(std::string("bad-") + c.what);
    } else if (std::string_view(c.what) != "request before the handshake") {
      ASSERT_TRUE(client.handshake()) << c.what;
    }
    // Counted after the login, so that only lines caused by the bad bytes are measured.
    const auto before = server_.logLines().size();
    client.sendRaw(c.bytes);
    EXPECT_TRUE(client.waitClosed()) << c.what;
    // The close is logged on the game thread; a ping there orders us after it.
    EXPECT_TRUE(pinged(bystander)) << c.what;
    EXPECT_EQ(server_.logLines().size(), before + 1) << c.what;
  }
  EXPECT_EQ(chipsOf(idOf(login)), 100000);
  // The books hold the opening balances of the accounts signed in, nothing else.
  const auto books = server_.onGameThread([](GameServer&, Database& db) {
    // Each sign-in with a new device books an opening balance, so those entries are left out; any
    // other row would come from bad input that was carried out.
    auto q = db.query("SELECT COUNT(*) FROM ledger WHERE reason <> 'account.start'");
    q.next();
    return std::pair(q.int64(0), Ledger(db).audit().empty());
  });
  EXPECT_EQ(books, std::pair(std::int64_t{0}, true));
  TestClient late(server_.port());
  EXPECT_TRUE(late.signInGuest("late").result.success());
}

TEST_F(GameServerTest, AFrameArrivingInPiecesIsKeptUntilComplete) {
  TestClient client(server_.port());
  wire::Frame frame;
  frame.mutable_handshake()->set_protocol("quintara/1");
  const std::string bytes = frameBytes(frame);
  // Even the length header arrives split. The client version is left unset, which the handshake
  // accepts.
  for (char byte : bytes) {
    client.sendRaw(std::string(1, byte));
  }
  EXPECT_TRUE(client.waitFor(wire::Frame::kHandshakeResult).handshake_result().success());
}

TEST_F(GameServerTest, SilentConnectionsAreClosedAfterTheIdleTimeout) {
  TestClient silent(server_.port());
  silent.signInGuest("silent");
  TestClient chatty(server_.port());
  chatty.signInGuest("chatty");

  server_.clock().advance(std::chrono::seconds(100));
  // The answered ping renews this client's last activity at 100 seconds, before the clock moves
  // on.
  ASSERT_TRUE(pinged(chatty));
  // Now silent has been idle for 120 seconds and chatty for 20, so the sweep must tell them apart.
  server_.clock().advance(std::chrono::seconds(20));
  server_.onGameThread([](GameServer& s, Database&) {
    s.sweepIdleConnections();
    return 0;
  });
  EXPECT_TRUE(silent.waitClosed());
  EXPECT_TRUE(pinged(chatty));
}

}  // namespace
}  // namespace quintara::server
