// The protocol client's connection half against the scripted peer: fresh clients, the alert of
// every connection failure, the literal already-logged-in path, the login objects, the request
// guard, the answer table, the player's record and disconnection.
#include "game/control/clientToServerCommand/ClientToServerCommand.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "game/view/window/windowLayer/WindowLayer.h"
#include "net/GameClient.h"
#include "support/WireFrames.h"
#include "tests/game/support/ProtocolFixture.h"

namespace quintara::game::testing {
namespace {

namespace frames = test::frames;
using Type = net::Value::Type;

// A loopback port that nobody listens on (bound, then closed).
std::uint16_t closedPort() {
  // The address is zeroed, so its port is 0 and bind picks a free one. getsockname reads that
  // choice back, and closing the socket leaves the port without a listener, so a connect to it is
  // refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // Both input and output for getsockname: it has to hold the buffer's size before the call.
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The port is stored in network byte order; the bytes 1F 90 become 8080.
  return ntohs(address.sin_port);
}

// Adds nothing to ProtocolFixture, but gives the tests their suite name and AlertCase a type to
// take. The provoking lambdas are not members, so they rely on peer, command, hub and harness
// being public.
class ClientToServerCommandTest : public ProtocolFixture {};

TEST_F(ClientToServerCommandTest, EveryConnectMakesAFreshClientThatBecomesTheHubs) {
  command.connect();
  // The client is there as soon as connect returns; whether it is connected is known only after
  // the pump below.
  const auto first = command.client();
  ASSERT_TRUE(first);
  EXPECT_EQ(first, hub.serverClient());
  pump([&] { return first->isConnected(); });

  command.connect();
  const auto second = command.client();
  EXPECT_NE(first, second);
  EXPECT_EQ(second, hub.serverClient());
  // The earlier client was dropped, not disconnected by us; disconnect acts on the new one.
  EXPECT_TRUE(first->isConnected());
  // Holding the first client here makes the difference visible: had disconnect reached it as well,
  // the last check would fail.
  command.disconnect();
  EXPECT_TRUE(first->isConnected());
}

// One way to fail and what the player then sees. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores. The two flags are separate because
// the missing configuration closes no windows, and only some failures announce connectionLost.
struct AlertCase {
  const char* name;
  std::function<void(ClientToServerCommandTest&)> provoke;
  const char* alert;
  bool closesWindows;
  bool connectionLost;
};

// GoogleTest finds this by its name and argument types; without it a failing case would be printed
// as raw bytes.
void PrintTo(const AlertCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ConnectionAlerts : public ClientToServerCommandTest,
                         public ::testing::WithParamInterface<AlertCase> {};

TEST_P(ConnectionAlerts, ShowTheirExactTextAfterClosingEveryWindow) {
  const AlertCase& c = GetParam();
  // Gives the failure a window to close, so a count of 0 afterwards means something.
  WindowLayer::getInstance()->openLoadingWindow();
  c.provoke(*this);
  pump([] { return !GameHarness::alerts().empty(); });
  harness.advanceMs(100);  // anything queued behind the alert shows up too

  // The whole list is compared, so a second alert fails the case just as a wrong text does.
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{c.alert});
  EXPECT_EQ(GameHarness::loadingWindows(), c.closesWindows ? 0 : 1);
  EXPECT_EQ(countOf("connectionLost"), c.connectionLost ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ClientToServerCommandTest, ConnectionAlerts,
    ::testing::Values(
        AlertCase{"RefusedHandshake",
                  [](ClientToServerCommandTest& t) {
                    // Set before connecting, so that the refusal is ready when the handshake
                    // arrives.
                    t.peer.answerHandshake(false, "Unsupported protocol");
                    t.command.connect();
                  },
                  "Fail connection!", true, false},
        AlertCase{"NoServer",
                  [](ClientToServerCommandTest& t) {
                    // connect reads the address from the hub's configuration, so the port has to
                    // change before the call.
                    t.hub.serverConfig->port = closedPort();
                    t.command.connect();
                  },
                  "Fail connection!", true, false},
        AlertCase{"ServerClosedTheConnection",
                  [](ClientToServerCommandTest& t) {
                    // A close with no refusal before it is a lost connection, so this case expects
                    // the connectionLost event as well.
                    t.connect();
                    t.peer.closeConnection();
                  },
                  "Connection lost", true, true},
        AlertCase{"LoginRefused",
                  [](ClientToServerCommandTest& t) {
                    t.peer.on(wire::Frame::kLoginRequest,
                              [](test::ScriptedPeer& p, const wire::Frame&) {
                                p.send(frames::loginFailure("Invalid social network token"));
                              });
                    t.connect();
                    t.command.loginAsGuest();
                  },
                  "Login error. Invalid social network token", true, false},
        // The server closes the connection after a refused login; the player sees
        // why the login was refused, not a lost connection.
        AlertCase{"LoginRefusedAndTheConnectionClosed",
                  [](ClientToServerCommandTest& t) {
                    t.peer.on(wire::Frame::kLoginRequest,
                              [](test::ScriptedPeer& p, const wire::Frame&) {
                                // The refusal is sent before the close. The close must then add
                                // neither an alert nor connectionLost, and the extra 100 ms in the
                                // test body give it time to do so.
                                p.send(frames::loginFailure("Invalid social network token"));
                                p.closeConnection();
                              });
                    t.connect();
                    t.command.loginAsGuest();
                  },
                  "Login error. Invalid social network token", true, false},
        AlertCase{"LobbyJoinRefused",
                  [](ClientToServerCommandTest& t) {
                    t.peer.on(wire::Frame::kJoinRoomRequest,
                              [](test::ScriptedPeer& p, const wire::Frame&) {
                                p.send(frames::roomJoinFailure("Room not found: QXRoom"));
                              });
                    t.connect();
                    t.command.joinLobbyRoom();
                  },
                  "join room error", true, false},
        AlertCase{"RoomCreationRefused",
                  [](ClientToServerCommandTest& t) {
                    // No request comes before this error: the peer sends it unasked, and the alert
                    // follows from the message alone.
                    t.connect();
                    t.peer.send(frames::roomCreateError("Room name taken"));
                  },
                  "create room error", true, false},
        AlertCase{"RequestWhileNotConnected",
                  [](ClientToServerCommandTest& t) { t.command.sendExtensionRequest("getStore"); },
                  "Connection lost!!", true, true},
        AlertCase{"NoEmbeddedConfigurationNorSettingsFile",
                  [](ClientToServerCommandTest& t) {
                    // The settings file is looked for in the working folder, where
                    // there is none.
                    std::filesystem::current_path(t.harness.dataDir());
                    // With the embedded configuration gone, connect falls back to the settings
                    // file, which must not be found either.
                    t.hub.serverConfig.reset();
                    t.command.connect();
                  },
                  "Load config fail", false, false}),
    [](const ::testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });

TEST_F(ClientToServerCommandTest, TheLiteralAlreadyLoggedInTextJoinsTheLobbyWithoutAnAlert) {
  peer.on(wire::Frame::kLoginRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
    // The placeholders are meant literally. The client recognises this unfilled sentence and goes
    // on to join the lobby as if it were logged in.
    p.send(frames::loginFailure("User {0} is already logged in Zone {1}"));
  });
  connect();
  WindowLayer::getInstance()->openLoadingWindow();
  command.loginAsGuest();
  pump([&] { return !peer.receivedOf(wire::Frame::kJoinRoomRequest).empty(); });

  EXPECT_EQ(peer.receivedOf(wire::Frame::kJoinRoomRequest)[0].join_room_request().room_name(),
            "QXRoom");
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_EQ(GameHarness::loadingWindows(), 0);
  // The lobby is requested without announcing a login, so listeners of loginSuccess hear nothing
  // on this path.
  EXPECT_EQ(countOf("loginSuccess"), 0u);
}

TEST_F(ClientToServerCommandTest, TheSameSentenceWithRealNamesIsAnOrdinaryLoginError) {
  peer.on(wire::Frame::kLoginRequest, [](test::ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::loginFailure("User 42 is already logged in Zone QXZone"));
  });
  connect();
  command.loginAsGuest();
  pump([] { return !GameHarness::alerts().empty(); });
  // Time for a join request to reach the peer, so that its absence below means something.
  harness.advanceMs(100);
  EXPECT_EQ(GameHarness::alerts(),
            std::vector<std::string>{"Login error. User 42 is already logged in Zone QXZone"});
  EXPECT_TRUE(peer.receivedOf(wire::Frame::kJoinRoomRequest).empty());
}

struct ExpectedKey {
  std::string key;
  Type type;
  net::Value value;
};

// Checks keys by position, so the order counts as well as the content. The type is compared apart
// from the value, which makes an int sent as a string show up as such.
void expectKeys(const net::TypedObject& params, const std::vector<ExpectedKey>& expected) {
  // Ends only this helper, not the calling test, but keeps entries()[i] within range.
  ASSERT_EQ(params.size(), expected.size()) << params;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [key, value] = params.entries()[i];
    EXPECT_EQ(key, expected[i].key) << "key " << i;
    EXPECT_EQ(value.type(), expected[i].type) << key;
    EXPECT_EQ(value, expected[i].value) << key;
  }
}

TEST_F(ClientToServerCommandTest, GuestLoginSendsTheDeviceIdAndTheGuestKeysInOrder) {
  registerDeviceUtility("0123456789abcdef0123456789abcdef");
  connect();
  command.loginAsGuest();
  pump([&] { return !peer.receivedOf(wire::Frame::kLoginRequest).empty(); });

  // auto copies the message, so the checks do not depend on how long the list from receivedOf
  // lives.
  const auto login = peer.receivedOf(wire::Frame::kLoginRequest)[0].login_request();
  EXPECT_EQ(login.zone(), "QXZone");
  // The login's own name and password stay empty; what identifies the guest travels in the
  // parameters.
  EXPECT_EQ(login.user_name(), "");
  EXPECT_EQ(login.password(), "");
  // A guest is account type 5 and has eight keys, with no accessToken.
  expectKeys(loginParams(),
             {{"deviceId", Type::String, net::Value::ofString("0123456789abcdef0123456789abcdef")},
              {"avatar", Type::String, net::Value::ofString("")},
              {"displayName", Type::String, net::Value::ofString("Guest")},
              {"userName", Type::String, net::Value::ofString("Guest")},
              {"email", Type::String, net::Value::ofString("")},
              {"accountType", Type::Int, net::Value::ofInt(5)},
              {"platformId", Type::String, net::Value::ofString("AND")},
              {"providerId", Type::String, net::Value::ofString("VLS")}});
}

TEST_F(ClientToServerCommandTest, SocialLoginSendsTheProfileWithTheAccessTokenLast) {
  registerSocialNetwork();
  FacebookData profile;
  profile.uid = "100000000000001";
  profile.name = "Ada Lovelace";
  profile.username = "";
  profile.email = "ada.lovelace@example.test";
  profile.avatar = "http://127.0.0.1:8080/100000000000001/picture?type=square";
  // The hub gets a copy, and the local profile stays behind for the comparison with the avatar.
  hub.setFacebookData(std::make_shared<FacebookData>(profile));
  connect();
  command.loginAsFacebook();
  pump([&] { return !peer.receivedOf(wire::Frame::kLoginRequest).empty(); });

  // Here deviceId carries the profile's uid instead of a device's id. The empty username is sent
  // as it is, not replaced by the display name, and the account type is 2.
  expectKeys(loginParams(),
             {{"deviceId", Type::String, net::Value::ofString("100000000000001")},
              {"avatar", Type::String, net::Value::ofString(profile.avatar)},
              {"displayName", Type::String, net::Value::ofString("Ada Lovelace")},
              {"userName", Type::String, net::Value::ofString("")},
              {"email", Type::String, net::Value::ofString("ada.lovelace@example.test")},
              {"accountType", Type::Int, net::Value::ofInt(2)},
              {"platformId", Type::String, net::Value::ofString("AND")},
              {"providerId", Type::String, net::Value::ofString("VLS")},
              {"accessToken", Type::String, net::Value::ofString("dev-token-of-the-test")}});
}

TEST_F(ClientToServerCommandTest, RequestsEndWithTheirCommandAndGoToTheLastRoomButThePingDoesNot) {
  // Joins are answered with id 7 so that it differs from the 0 the hub records for the lobby; the
  // two cannot be mistaken for each other below.
  answerJoinsWith(net::Room{7, "QXRoom"});
  connectAndLogIn(net::User{42, "42", {}});
  command.joinLobbyRoom();
  pump([&] { return countOf("joinLobbySuccess") > 0; });
  // For the lobby the hub holds 0 and 0, not the server's id. Requests must therefore take their
  // room from the room joined last and not from this record.
  EXPECT_EQ(hub.gameRoomData().zoneId, 0);
  EXPECT_EQ(hub.gameRoomData().roomId, 0);

  net::TypedObject gift;
  // The stale command is planted on purpose: the request's own name has to replace it, or the
  // server would see two different commands.
  gift.putString("friendId", "7").putString("command", "stale");
  command.sendExtensionRequest("sendGift", gift);
  command.pingToServer();
  pump([&] { return peer.receivedOf(wire::Frame::kExtensionRequest).size() == 2; });

  const auto requests = peer.receivedOf(wire::Frame::kExtensionRequest);
  EXPECT_EQ(requests[0].extension_request().command(), "sendGift");
  // In the message an unset id reads as 0, so its presence is checked apart from its value.
  ASSERT_TRUE(requests[0].extension_request().has_room_id());
  EXPECT_EQ(requests[0].extension_request().room_id(), 7);
  net::TypedObject sent;
  sent.putString("friendId", "7").putString("command", "sendGift");
  EXPECT_EQ(frames::paramsOf(requests[0]), sent);

  EXPECT_EQ(requests[1].extension_request().command(), "pingServer");
  // The lobby is joined by now, so the missing id is a property of the ping and not of having no
  // room.
  EXPECT_FALSE(requests[1].extension_request().has_room_id());
  net::TypedObject ping;
  ping.putString("command", "pingServer");
  EXPECT_EQ(frames::paramsOf(requests[1]), ping);
}

TEST_F(ClientToServerCommandTest, ARoomOtherThanTheLobbyOnlyRecordsItsId) {
  answerJoinsWith(net::Room{5, "Other"});
  connectAndLogIn(net::User{42, "42", {}});
  command.joinLobbyRoom("Other");
  pump([&] { return hub.gameRoomData().roomId == 5; });
  // Only the lobby sets the zone to 0; any other room leaves it at -1 and records the server's id,
  // here 5.
  EXPECT_EQ(hub.gameRoomData().zoneId, -1);
  EXPECT_EQ(countOf("joinLobbySuccess"), 0u);
}

TEST_F(ClientToServerCommandTest, JoiningAgainLeavesTheRoomJoinedLast) {
  answerJoinsWith(net::Room{1, "QXRoom"});
  connectAndLogIn(net::User{42, "42", {}});
  command.joinLobbyRoom();
  // The first join must be finished before the second starts, as only a joined room can be left.
  pump([&] { return countOf("joinLobbySuccess") == 1; });
  command.joinLobbyRoom();
  pump([&] { return countOf("joinLobbySuccess") == 2; });
  const auto leaves = peer.receivedOf(wire::Frame::kLeaveRoomRequest);
  // Two joins but one leave: the first had no earlier room to leave. The leave carries the
  // server's id 1, not the 0 kept in the hub.
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].leave_room_request().room_id(), 1);
}

TEST_F(ClientToServerCommandTest, WhileDisconnectedTheGuardAlertsButThePingStaysSilent) {
  connect();
  command.disconnect();
  // Waits until the peer has seen the close, so the calls below run against a connection that is
  // really gone.
  pump([&] { return peer.clientClosed(); });

  command.pingToServer();
  harness.advanceMs(100);
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_EQ(countOf("connectionLost"), 0u);

  command.sendExtensionRequest("getMessages");
  // Read without pumping, because the guard raises its alert within the call. Its text ends in two
  // exclamation marks, unlike the one for a connection closed by the server.
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Connection lost!!"});
  EXPECT_EQ(countOf("connectionLost"), 1u);
  EXPECT_TRUE(peer.receivedOf(wire::Frame::kExtensionRequest).empty());
}

TEST_F(ClientToServerCommandTest, DisconnectDetachesTheHandlersSoTheCloseIsNotALostConnection) {
  connect();
  command.disconnect();
  pump([&] { return peer.clientClosed(); });
  // The peer has already seen the close; the extra half second would bring out an alert queued
  // after it.
  harness.advanceMs(500);
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_EQ(countOf("connectionLost"), 0u);
}

TEST_F(ClientToServerCommandTest, AnswersGoToTheirHandlerByCommandName) {
  std::vector<net::TypedObject> spins;
  // A handler set from outside takes the answers to its command, and receives the whole parameter
  // object.
  command.setAnswerHandler("spin", [&](const net::TypedObject& p) { spins.push_back(p); });
  connect();
  // Two payloads serve all seven answers, so the different outcomes come from the command names.
  net::TypedObject refused;
  refused.putBool("success", false).putString("errorMessage", "Not in room");
  net::TypedObject fine;
  fine.putBool("success", true);
  peer.send(frames::extensionResponse("pingServer", fine));
  peer.send(frames::extensionResponse("startGame", fine));
  peer.send(frames::extensionResponse("acceptGift", refused));
  peer.send(frames::extensionResponse("refreshProfile", refused));
  peer.send(frames::extensionResponse("noSuchCommand", refused));
  peer.send(frames::extensionResponse("spin", fine));
  // Sent last on purpose: this is the answer that raises the alert, so once the alert shows, the
  // six before it have been handled too.
  peer.send(frames::extensionResponse("stopGame", refused));
  pump([&] { return !GameHarness::alerts().empty(); });

  EXPECT_EQ(countOf("pingToServerComplete"), 1u);
  ASSERT_EQ(spins.size(), 1u);
  EXPECT_EQ(spins[0], fine);
  // Only the plain answer that failed speaks.
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Not in room"});
}

TEST_F(ClientToServerCommandTest, TheOwnUsersVariablesFillThePlayersRecord) {
  connectAndLogIn(net::User{42, "42", {}});
  const net::User player = playerWithVariables(42, 123456, "Lucky Guest");
  // The names list the variables that changed. Both arrive in one update, which is why the record
  // is announced once and not once for each.
  peer.send(frames::userVariablesUpdate(player, {"userInfo", "gameInfo"}));
  pump([&] { return countOf("updateMyInfo") == 1; });

  const MyInfo& info = *hub.myInfo();
  EXPECT_EQ(info.uId, "42");
  EXPECT_EQ(info.displayName, "Lucky Guest");
  EXPECT_EQ(info.avatar, "http://127.0.0.1:8080/TallisService/images/ava2.jpg");
  EXPECT_EQ(info.userName, "Guest");
  // Money and cash stay text, while chips and the tickets are numbers.
  EXPECT_EQ(info.money, "12");
  EXPECT_EQ(info.cash, "3");
  EXPECT_EQ(info.glory, 7);
  EXPECT_EQ(info.rank, 2);
  EXPECT_EQ(info.logo, "logo-1");
  EXPECT_EQ(info.wishList, (std::vector<int>{1, 3}));
  EXPECT_EQ(info.chips, 123456);
  EXPECT_EQ(info.biggestWon, 5000);
  EXPECT_EQ(info.jackPots, 1);
  EXPECT_EQ(info.dailyTicket, 2);
  EXPECT_EQ(info.friendTicket, 4);
  // The offset depends on the clock at the time of the run, so only its presence can be checked.
  EXPECT_TRUE(info.serverTimeOffset().has_value());
}

TEST_F(ClientToServerCommandTest,
       AnotherUsersVariablesChangeNothingAndAnEmptyUpdateStillAnnounces) {
  connectAndLogIn(net::User{42, "42", {}});
  // Sent first on the same connection, so it has been handled by the time the own update is
  // announced.
  peer.send(
      frames::userVariablesUpdate(playerWithVariables(99, 5, "Someone"), {"userInfo", "gameInfo"}));
  // The own user's update holds neither userInfo nor gameInfo: there is nothing to copy, but
  // listeners are still told.
  net::User own{42, "42", {{"settings", net::Value::ofInt(1)}}};
  peer.send(frames::userVariablesUpdate(own, {"settings"}));
  pump([&] { return countOf("updateMyInfo") == 1; });

  // Empty although user 42 is logged in: the record's id comes from the variables, not from the
  // login.
  EXPECT_FALSE(hub.myInfo()->uId.has_value());
  EXPECT_FALSE(hub.myInfo()->chips.has_value());
}

}  // namespace
}  // namespace quintara::game::testing
