// The client against the scripted in-process peer over loopback, both driven from this thread.
#include "net/GameClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "net/Codec.h"
#include "net/Framing.h"
#include "support/ScriptedPeer.h"
#include "support/WireFrames.h"

namespace quintara::net {
namespace {

using test::ScriptedPeer;
namespace frames = test::frames;

// The table is indexed by the variant's index, so it must list the names in the order of
// Notification's alternatives. The static_assert catches a differing count but not a differing
// order.
const char* nameOf(const Notification& n) {
  static const char* const names[] = {
      "SettingsLoaded",     "SettingsLoadFailed",   "ConnectionResult",  "ConnectionLost",
      "LoginSucceeded",     "LoginFailed",          "RoomJoined",        "RoomJoinFailed",
      "RoomCreationFailed", "UserVariablesUpdated", "ExtensionResponse", "BuddyListInitialized",
      "BuddyUpdated",       "BuddyListChanged"};
  static_assert(std::size(names) == std::variant_size_v<Notification>);
  return names[n.index()];
}

TypedObject objectWith(const std::string& key, std::int64_t chips) {
  TypedObject o;
  o.putLong(key, chips);
  return o;
}

// Tests build on these values: id 42 marks the own user, and the two separate variables let a test
// change one and see the other kept.
User sampleUser() {
  TypedObject userInfo;
  userInfo.putString("displayName", "Guest").putString("avatar", "");
  TypedObject gameInfo;
  gameInfo.putLong("chips", 100000).putInt("jackpots", 0);
  return User{
      42, "42", {{"userInfo", Value::ofObject(userInfo)}, {"gameInfo", Value::ofObject(gameInfo)}}};
}

// Runs client and peer by turns on the test's thread: step polls both once, and pump repeats that
// until a condition holds. What the client reports is recorded as it is delivered, and time moves
// when a test sets nowMicros. The two set-up helpers bring the connection to a known state and
// then empty the records, so a test that follows them sees its own notifications alone.
class GameClientTest : public ::testing::Test {
 protected:
  void SetUp() override { makeClient(0); }
  // A new client on the test's clock, with that reply bound (0: none).
  void makeClient(std::int64_t replyTimeoutMicros) {
    // Replaces the client from SetUp, listeners included, so a test that wants another reply bound
    // calls this before it connects. The clock lambda reads nowMicros through the fixture, which
    // lets a test move the client's time by assignment.
    client = std::make_unique<GameClient>(
        GameClient::Options{"test-client/1", [this] { return nowMicros; }, replyTimeoutMicros});
    client->onAny([this](const Notification& n) {
      events.push_back(n);
      eventNames.push_back(nameOf(n));
    });
  }

  void step() {
    // A listener may have destroyed the client, as ListenerMayDestroyTheClient does; the peer must
    // still be polled then.
    if (client)
      client->poll();
    peer.poll();
  }
  bool pump(const std::function<bool()>& done) {
    return test::pumpUntil([this] { step(); }, done);
  }
  // Pumps a while longer with nothing expected, to catch notifications that should not come.
  void settle() {
    // A fixed number of rounds, because there is no condition to wait for when the expected result
    // is that nothing happens.
    for (int i = 0; i < 200; ++i)
      step();
  }

  template <class E>
  std::vector<E> all() const {
    // Returns copies in order of arrival, so the result stays valid when events grows or is
    // cleared.
    std::vector<E> out;
    for (const auto& n : events) {
      if (auto* e = std::get_if<E>(&n))
        out.push_back(*e);
    }
    return out;
  }
  template <class E>
  std::size_t count() const {
    return all<E>().size();
  }

  // Returns void because gtest's fatal assertions require it. A failed one leaves this helper,
  // while the calling test carries on.
  void connectAndHandshake() {
    peer.answerHandshake(true);
    ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(pump([&] { return count<ConnectionResult>() == 1; }));
    ASSERT_TRUE(all<ConnectionResult>()[0].success);
    ASSERT_TRUE(client->isConnected());
    // Drops the ConnectionResult, so that later checks of the exact event list start from nothing.
    events.clear();
    eventNames.clear();
  }

  // Sends the join without waiting for the login answer. The peer replies in the order of the
  // requests, so once RoomJoined is in, the login has been handled too. Both handlers stay
  // installed on the peer for the rest of the test.
  void loginAndJoinLobby() {
    peer.on(wire::Frame::kLoginRequest, [](ScriptedPeer& p, const wire::Frame&) {
      p.send(frames::loginSuccess(sampleUser()));
    });
    peer.on(wire::Frame::kJoinRoomRequest, [](ScriptedPeer& p, const wire::Frame& f) {
      p.send(frames::roomJoined({1, f.join_room_request().room_name()}));
    });
    ASSERT_TRUE(client->login("QXZone", "", ""));
    ASSERT_TRUE(client->joinRoom("QXRoom"));
    ASSERT_TRUE(pump([&] { return count<RoomJoined>() == 1; }));
    events.clear();
    eventNames.clear();
  }

  // Declared before client, whose clock reads it, so it is destroyed after the client.
  std::int64_t nowMicros = 0;
  ScriptedPeer peer;
  std::unique_ptr<GameClient> client;
  // Holds the notifications by value for all and count; eventNames holds the same sequence as
  // names, which makes order easy to compare and to read in a failure.
  std::vector<Notification> events;
  std::vector<std::string> eventNames;
};

TEST_F(GameClientTest, HandshakeSuccess) {
  peer.answerHandshake(true);
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  // connect has merely started the attempt; the outcome is delivered by poll.
  EXPECT_EQ(client->state(), ConnectionState::Connecting);
  EXPECT_FALSE(client->isConnected());
  EXPECT_TRUE(events.empty());  // nothing before poll()
  ASSERT_TRUE(pump([&] { return count<ConnectionResult>() == 1; }));
  EXPECT_TRUE(all<ConnectionResult>()[0].success);
  EXPECT_TRUE(client->isConnected());
  EXPECT_EQ(client->state(), ConnectionState::Connected);
  // The handshake had a deadline; once it is answered, and with no reply bound set, there is
  // nothing left to time out.
  EXPECT_FALSE(client->nextDeadline().has_value());

  const auto handshakes = peer.receivedOf(wire::Frame::kHandshake);
  ASSERT_EQ(handshakes.size(), 1u);
  EXPECT_EQ(handshakes[0].handshake().protocol(), "quintara/1");
  EXPECT_EQ(handshakes[0].handshake().client_version(), "test-client/1");
  // Leaves room for a second notification before the list is compared, since pump stops at the
  // first.
  settle();
  EXPECT_EQ(eventNames, (std::vector<std::string>{"ConnectionResult"}));
}

TEST_F(GameClientTest, RefusedHandshakeIsOneConnectionFailure) {
  peer.answerHandshake(false, "Unsupported protocol");
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(pump([&] { return count<ConnectionResult>() == 1; }));
  EXPECT_FALSE(all<ConnectionResult>()[0].success);
  // The server's reason is passed on in the same ConnectionResult, and no ConnectionLost follows
  // it.
  EXPECT_EQ(all<ConnectionResult>()[0].errorMessage, "Unsupported protocol");
  EXPECT_FALSE(client->isConnected());
  EXPECT_EQ(client->state(), ConnectionState::Disconnected);
  settle();
  EXPECT_EQ(eventNames, (std::vector<std::string>{"ConnectionResult"}));
}

TEST_F(GameClientTest, NoHandshakeAnswerWithinTenSecondsOnTheInjectedClock) {
  // Starting away from zero shows that the limit counts from the connect: 5,000,000 + 10,000,000
  // gives a deadline of 15,000,000 microseconds.
  nowMicros = 5'000'000;
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));  // the peer never answers
  ASSERT_EQ(client->nextDeadline(), std::optional<std::int64_t>(15'000'000));
  // The one frame received is the client's Handshake, so the TCP connect is done and the wait is
  // now for the answer.
  ASSERT_TRUE(pump([&] { return peer.receivedCount() == 1; }));
  EXPECT_EQ(client->state(), ConnectionState::Handshaking);

  // One microsecond before the deadline, any number of polls must leave the attempt alone.
  nowMicros = 14'999'999;
  settle();
  EXPECT_TRUE(events.empty());

  // The deadline itself already counts as expired, and a single poll is enough to report it.
  nowMicros = 15'000'000;
  client->poll();
  ASSERT_EQ(count<ConnectionResult>(), 1u);
  EXPECT_FALSE(all<ConnectionResult>()[0].success);
  EXPECT_EQ(client->state(), ConnectionState::Disconnected);
  ASSERT_TRUE(pump([&] { return peer.clientClosed(); }));  // the socket was closed
  settle();
  EXPECT_EQ(eventNames, (std::vector<std::string>{"ConnectionResult"}));
}

TEST_F(GameClientTest, RefusedTcpConnectIsOneConnectionFailure) {
  // A bound socket that does not listen: connecting to it is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the zeroed address is 0, so the system picks a free one, which getsockname then
  // reads back. The socket stays open until the end, so the port remains taken while the client
  // tries it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);

  // The call itself succeeds; the refusal comes later, through poll, as a ConnectionResult with an
  // error text.
  ASSERT_TRUE(client->connect("127.0.0.1", ntohs(addr.sin_port)));
  ASSERT_TRUE(pump([&] { return count<ConnectionResult>() == 1; }));
  EXPECT_FALSE(all<ConnectionResult>()[0].success);
  EXPECT_FALSE(all<ConnectionResult>()[0].errorMessage.empty());
  settle();
  EXPECT_EQ(eventNames, (std::vector<std::string>{"ConnectionResult"}));
  ::close(fd);
}

TEST_F(GameClientTest, ConnectWhileConnectingOrConnectedIsRefused) {
  peer.answerHandshake(true);
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  // The refused second call must not disturb the attempt under way, which still has to reach the
  // connected state below.
  EXPECT_FALSE(client->connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(pump([&] { return client->isConnected(); }));
  EXPECT_FALSE(client->connect("127.0.0.1", peer.port()));
}

TEST_F(GameClientTest, LoginSuccessDeliversResultVariablesAndBuddiesInOrder) {
  connectAndHandshake();
  const User user = sampleUser();
  TypedObject data;
  data.putInt("isNewAccount", 1).putObject("gameInfo", objectWith("chips", 100000));
  const Buddy buddy{"7", true, {{"gameInfo", Value::ofObject(objectWith("chips", 5))}}};
  // The handler captures the locals above by reference; they outlive its use because the test
  // pumps to the end within the same scope.
  peer.on(wire::Frame::kLoginRequest, [&](ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::loginSuccess(user, data));
    p.send(frames::userVariablesUpdate(user, {"userInfo", "gameInfo"}));
    p.send(frames::buddyListInit({buddy}));
  });

  TypedObject params;
  params.putString("deviceId", "1")
      .putString("avatar", "")
      .putInt("accountType", 2)
      .putString("providerId", "VLS");
  ASSERT_TRUE(client->login("QXZone", "", "", params));
  // Waits for the last of the three messages, so the two before it must be in by then and the
  // order can be compared.
  ASSERT_TRUE(pump([&] { return count<BuddyListInitialized>() == 1; }));
  EXPECT_EQ(eventNames, (std::vector<std::string>{"LoginSucceeded", "UserVariablesUpdated",
                                                  "BuddyListInitialized"}));

  const auto requests = peer.receivedOf(wire::Frame::kLoginRequest);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].login_request().zone(), "QXZone");
  EXPECT_EQ(requests[0].login_request().user_name(), "");
  EXPECT_EQ(requests[0].login_request().password(), "");
  // Decodes the parameters from the wire and compares them whole, so a lost, changed or reordered
  // key shows up.
  EXPECT_EQ(codec::decode(requests[0].login_request().params()), params);  // keys in order

  // Copies the element, because the vector returned by all is gone at the end of the statement.
  const auto login = all<LoginSucceeded>()[0];
  EXPECT_EQ(login.user, user);
  EXPECT_EQ(login.data, data);
  const auto update = all<UserVariablesUpdated>()[0];
  EXPECT_TRUE(update.isOwnUser);
  EXPECT_EQ(update.changed, (std::vector<std::string>{"userInfo", "gameInfo"}));
  // Besides reporting the login, the client keeps the user and the buddy list itself, and both
  // must agree with what was announced.
  ASSERT_TRUE(client->mySelf());
  EXPECT_EQ(client->mySelf()->name, "42");
  ASSERT_NE(client->mySelf()->variable("gameInfo"), nullptr);
  EXPECT_EQ(*client->mySelf()->variable("gameInfo")->asObject()->getLong("chips"), 100000);
  EXPECT_EQ(all<BuddyListInitialized>()[0].buddies, std::vector<Buddy>{buddy});
  EXPECT_EQ(client->buddies(), std::vector<Buddy>{buddy});
}

TEST_F(GameClientTest, LoginFailureCarriesTheServerTextUnchanged) {
  connectAndHandshake();
  peer.on(wire::Frame::kLoginRequest, [](ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::loginFailure("User {0} is already logged in Zone {1}"));
  });
  ASSERT_TRUE(client->login("QXZone", "", ""));
  ASSERT_TRUE(pump([&] { return count<LoginFailed>() == 1; }));
  // The placeholders must arrive unfilled.
  EXPECT_EQ(all<LoginFailed>()[0].errorMessage, "User {0} is already logged in Zone {1}");
  // A refused login leaves no own user behind, but the connection stays open.
  EXPECT_FALSE(client->mySelf());
  EXPECT_TRUE(client->isConnected());
}

TEST_F(GameClientTest, JoinedRoomIdIsBoundToRequestsAndPingGoesWithoutRoom) {
  connectAndHandshake();
  peer.on(wire::Frame::kJoinRoomRequest, [](ScriptedPeer& p, const wire::Frame& f) {
    // Id 17 differs from the explicit room 3 used below, so a request bound to the wrong room
    // cannot pass unnoticed.
    p.send(frames::roomJoined({17, f.join_room_request().room_name()}));
  });
  ASSERT_TRUE(client->joinRoom("QXRoom"));
  ASSERT_TRUE(pump([&] { return count<RoomJoined>() == 1; }));
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(all<RoomJoined>()[0].room, (Room{17, "QXRoom"}));
  ASSERT_TRUE(client->lastJoinedRoom());
  EXPECT_EQ(client->lastJoinedRoom()->id, 17);

  TypedObject slots;
  slots.putInt("slotsId", 1).putString("command", "getSlotsInfo");
  TypedObject ping;
  ping.putString("command", "pingServer");
  // Three ways to address a request: the last joined room, no room, and a room given by id.
  ASSERT_TRUE(client->sendToLastJoinedRoom("getSlotsInfo", slots));
  ASSERT_TRUE(client->sendExtensionRequest("pingServer", ping));
  ASSERT_TRUE(client->sendExtensionRequest("spin", {}, 3));
  ASSERT_TRUE(pump([&] { return peer.receivedOf(wire::Frame::kExtensionRequest).size() == 3; }));

  const auto requests = peer.receivedOf(wire::Frame::kExtensionRequest);
  EXPECT_EQ(requests[0].extension_request().command(), "getSlotsInfo");
  ASSERT_TRUE(requests[0].extension_request().has_room_id());
  EXPECT_EQ(requests[0].extension_request().room_id(), 17);
  EXPECT_EQ(frames::paramsOf(requests[0]), slots);
  EXPECT_EQ(requests[1].extension_request().command(), "pingServer");
  // Checks the field's presence, not its value: an unset room_id would read as 0 and look like a
  // room.
  EXPECT_FALSE(requests[1].extension_request().has_room_id());
  EXPECT_EQ(frames::paramsOf(requests[1]), ping);
  ASSERT_TRUE(requests[2].extension_request().has_room_id());
  EXPECT_EQ(requests[2].extension_request().room_id(), 3);

  ASSERT_TRUE(client->leaveRoom(17));
  // No poll has run since leaveRoom, so the client forgets the room at once instead of waiting for
  // the server.
  EXPECT_FALSE(client->lastJoinedRoom());
  ASSERT_TRUE(pump([&] { return peer.receivedOf(wire::Frame::kLeaveRoomRequest).size() == 1; }));
  EXPECT_EQ(peer.receivedOf(wire::Frame::kLeaveRoomRequest)[0].leave_room_request().room_id(), 17);
  // With no room joined, a room request goes without room.
  ASSERT_TRUE(client->sendToLastJoinedRoom("getStore"));
  // receivedOf has the three earlier requests as well, so the new one is the fourth, at index 3.
  ASSERT_TRUE(pump([&] { return peer.receivedOf(wire::Frame::kExtensionRequest).size() == 4; }));
  EXPECT_FALSE(
      peer.receivedOf(wire::Frame::kExtensionRequest)[3].extension_request().has_room_id());
}

TEST_F(GameClientTest, RoomJoinAndCreationFailuresAreReported) {
  connectAndHandshake();
  // One request draws both failures, so waiting for the second is enough to have the two in order.
  peer.on(wire::Frame::kJoinRoomRequest, [](ScriptedPeer& p, const wire::Frame& f) {
    p.send(frames::roomJoinFailure("Room not found: " + f.join_room_request().room_name()));
    p.send(frames::roomCreateError("cannot create"));
  });
  ASSERT_TRUE(client->joinRoom("Nowhere"));
  ASSERT_TRUE(pump([&] { return count<RoomCreationFailed>() == 1; }));
  EXPECT_EQ(eventNames, (std::vector<std::string>{"RoomJoinFailed", "RoomCreationFailed"}));
  EXPECT_EQ(all<RoomJoinFailed>()[0].errorMessage, "Room not found: Nowhere");
  EXPECT_EQ(all<RoomCreationFailed>()[0].errorMessage, "cannot create");
  EXPECT_FALSE(client->lastJoinedRoom());
}

TEST_F(GameClientTest, ExtensionResponsesAndPushesReachTypedListenersInOrder) {
  connectAndHandshake();
  loginAndJoinLobby();
  std::vector<std::string> commands;
  std::vector<TypedObject> params;
  client->on<ExtensionResponse>([&](const ExtensionResponse& r) {
    commands.push_back(r.command);
    params.push_back(r.params);
  });
  int loginFailures = 0;
  // Registered to show that typed listeners are kept apart: no LoginFailed is sent, so the counter
  // must stay at 0.
  client->on<LoginFailed>([&](const LoginFailed&) { ++loginFailures; });

  TypedObject pong;
  pong.putBool("success", true);
  TypedObject slotsInfo;
  // The jackpot does not fit in 32 bits, so a value cut short on its way would be noticed.
  slotsInfo.putObject("slotsInfo", objectWith("jackpot", 123456789012LL));
  peer.on(wire::Frame::kExtensionRequest, [&](ScriptedPeer& p, const wire::Frame& f) {
    p.send(frames::extensionResponse(f.extension_request().command(), pong));
  });
  peer.send(frames::extensionResponse("updateSlotsInfo", slotsInfo));  // a push
  // The push must be in before the request goes out; otherwise the order checked below would
  // depend on timing.
  ASSERT_TRUE(pump([&] { return commands.size() == 1; }));
  ASSERT_TRUE(client->sendExtensionRequest("pingServer"));
  ASSERT_TRUE(pump([&] { return commands.size() == 2; }));

  EXPECT_EQ(commands, (std::vector<std::string>{"updateSlotsInfo", "pingServer"}));
  EXPECT_EQ(*params[0].getObject("slotsInfo")->getLong("jackpot"), 123456789012LL);
  EXPECT_EQ(params[1], pong);
  EXPECT_EQ(loginFailures, 0);
}

TEST_F(GameClientTest, FrameArrivingInPiecesIsDeliveredWhole) {
  connectAndHandshake();
  const std::string bytes = *encodeFrame(frames::extensionResponse("spin", objectWith("w", 1)));
  // Pieces of three bytes cut through the four-byte prefix as well as the body. TCP may join them
  // again on the way, so the test relies on the whole frame arriving, not on how it was cut.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    peer.sendRaw(bytes.substr(i, 3));
    peer.poll();
    client->poll();
  }
  // The last pieces can still be under way after the loop, so pumping goes on until the response
  // is complete.
  ASSERT_TRUE(pump([&] { return count<ExtensionResponse>() == 1; }));
  EXPECT_EQ(all<ExtensionResponse>()[0].command, "spin");
  EXPECT_TRUE(client->isConnected());
}

// The name labels failures through SCOPED_TRACE; act makes the peer break a connection that has
// already finished its handshake.
struct BrokenConnectionCase {
  const char* name;
  std::function<void(ScriptedPeer&)> act;
};

// Every way a connection can break after the handshake gives exactly one ConnectionLost and a
// closed socket; frames that arrived complete before the break are still delivered.
TEST_F(GameClientTest, EveryBreakIsExactlyOneConnectionLost) {
  // Has an entry with a key and no value: it parses as protobuf, so the refusal has to come from
  // decoding the parameters.
  wire::Frame malformed = frames::extensionResponse("spin");
  malformed.mutable_extension_response()->mutable_params()->add_entries()->set_key("noValue");
  // Its single entry is appended once more, so the key "a" stands twice in the same object.
  wire::Frame repeated = frames::extensionResponse("spin", objectWith("a", 1));
  *repeated.mutable_extension_response()->mutable_params()->add_entries() =
      repeated.extension_response().params().entries(0);
  // A login request travels from client to server, so a client that receives one must treat it as
  // a break.
  wire::Frame fromClient;
  fromClient.mutable_login_request()->set_zone("QXZone");
  // The constructor stops at the zero byte, so this string holds two bytes. The case that uses it
  // reads three from data(), and the string's own terminator supplies the last one, the field's
  // value 0.
  const std::string noBody = "\xF0\x01\x00";  // only an unknown field 30: a Frame with no body
  std::vector<TypedObject::Entry> entries;
  // The <= makes one entry more than the limit, each with a key of its own, so the count is the
  // single thing wrong.
  for (std::size_t i = 0; i <= codec::kMaxEntriesPerFrame; ++i)
    entries.emplace_back(std::to_string(i), Value::ofBool(true));
  const TypedObject wide = *TypedObject::fromEntries(std::move(entries));
  // Buddies within the bound one by one, over it together.
  std::vector<Buddy> crowd;
  // Nine entries per buddy keep each object small, so the list can be refused just by a count that
  // runs over the whole frame.
  TypedObject info;
  for (int i = 0; i < 9; ++i)
    info.putInt("k" + std::to_string(i), i);
  for (std::size_t i = 0; i < codec::kMaxEntriesPerFrame / 10; ++i)
    crowd.push_back(Buddy{std::to_string(i), false, {{"gameInfo", Value::ofObject(info)}}});
  const std::vector<BrokenConnectionCase> cases = {
      {"garbage frame",
       [](ScriptedPeer& p) {
         // The literal is in two parts because a hex escape takes in every hex digit after it:
         // "\x05ab" would be read as one escape. The prefix of 4 matches the body, so what breaks
         // is the parsing.
         p.sendRaw(frameHeader(4) + std::string("\x0a\x05"
                                                "ab",
                                                4));
       }},
      {"zero length", [](ScriptedPeer& p) { p.sendRaw(frameHeader(0)); }},
      {"length over 1 MiB", [](ScriptedPeer& p) { p.sendRaw(frameHeader(1048577)); }},
      {"value without kind", [&](ScriptedPeer& p) { p.send(malformed); }},
      {"repeated key", [&](ScriptedPeer& p) { p.send(repeated); }},
      {"client-to-server body", [&](ScriptedPeer& p) { p.send(fromClient); }},
      {"second handshake result", [](ScriptedPeer& p) { p.send(frames::handshakeResult(true)); }},
      {"frame without body",
       [&](ScriptedPeer& p) { p.sendRaw(frameHeader(3) + std::string(noBody.data(), 3)); }},
      {"more entries than one frame may hold",
       [&](ScriptedPeer& p) { p.send(frames::extensionResponse("spin", wide)); }},
      {"a buddy list over the entries of one frame",
       [&](ScriptedPeer& p) { p.send(frames::buddyListInit(crowd)); }},
      {"peer closes", [](ScriptedPeer& p) { p.closeConnection(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own peer and client, so no state left by one break reaches the next; the
    // fixture's pair stays idle.
    ScriptedPeer casePeer;
    casePeer.answerHandshake(true);
    // The clock stands at 0, so no deadline can pass and a lost connection must come from the case
    // itself.
    GameClient caseClient(GameClient::Options{"t", [] { return std::int64_t{0}; }});
    std::vector<std::string> names;
    caseClient.onAny([&](const Notification& n) { names.push_back(nameOf(n)); });
    auto stepBoth = [&] {
      caseClient.poll();
      casePeer.poll();
    };
    ASSERT_TRUE(caseClient.connect("127.0.0.1", casePeer.port()));
    ASSERT_TRUE(test::pumpUntil(stepBoth, [&] { return caseClient.isConnected(); }));

    // A complete frame sent ahead of the break: it has to be delivered before ConnectionLost, even
    // if both arrive in one read.
    casePeer.send(frames::extensionResponse("before"));
    c.act(casePeer);
    ASSERT_TRUE(test::pumpUntil(stepBoth, [&] { return !caseClient.isConnected(); }));
    // The client's state changes first; the peer learns of the closed socket in a later round, so
    // this needs a wait of its own.
    ASSERT_TRUE(test::pumpUntil(stepBoth, [&] { return casePeer.clientClosed(); }));
    // Further rounds, in which a second ConnectionLost would show up.
    for (int i = 0; i < 100; ++i)
      stepBoth();
    EXPECT_EQ(names, (std::vector<std::string>{"ConnectionResult", "ExtensionResponse",
                                               "ConnectionLost"}));
    EXPECT_EQ(caseClient.state(), ConnectionState::Disconnected);
    EXPECT_FALSE(caseClient.sendExtensionRequest("pingServer"));
  }
}

TEST_F(GameClientTest, RequestsWhileNotConnectedAreNotSent) {
  EXPECT_FALSE(client->login("QXZone", "", ""));
  EXPECT_FALSE(client->joinRoom("QXRoom"));
  EXPECT_FALSE(client->leaveRoom(1));
  EXPECT_FALSE(client->sendExtensionRequest("pingServer"));
  EXPECT_FALSE(client->sendToLastJoinedRoom("spin"));

  // While connecting (handshake not answered yet) nothing but the Handshake goes out either.
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  // The peer has no handshake answer scripted, so the client stays in the handshake with its own
  // Handshake as the one frame sent.
  ASSERT_TRUE(pump([&] { return peer.receivedCount() == 1; }));
  EXPECT_FALSE(client->sendExtensionRequest("pingServer"));
  settle();
  // Still the Handshake alone: the refused request was dropped, not queued for later.
  EXPECT_EQ(peer.receivedCount(), 1u);
  client->poll();
  EXPECT_TRUE(events.empty());  // refusing a request reports nothing
}

TEST_F(GameClientTest, DisconnectClosesSilentlyAndLaterRequestsAreNotSent) {
  connectAndHandshake();
  loginAndJoinLobby();
  // Sent just before the disconnect, so it may be on its way when the client closes; it must not
  // be delivered either way.
  peer.send(frames::extensionResponse("pending"));
  client->disconnect();
  EXPECT_FALSE(client->isConnected());
  ASSERT_TRUE(pump([&] { return peer.clientClosed(); }));
  settle();
  EXPECT_TRUE(events.empty());  // no ConnectionLost, nothing that came after
  // Taken after settling, so frames still in flight cannot be mistaken for the refused request.
  const std::size_t received = peer.receivedCount();
  EXPECT_FALSE(client->sendExtensionRequest("pingServer"));
  settle();
  EXPECT_EQ(peer.receivedCount(), received);
  // What was known stays readable until the next connect.
  ASSERT_TRUE(client->mySelf());
  EXPECT_EQ(client->lastJoinedRoom()->name, "QXRoom");
}

TEST_F(GameClientTest, OwnUserVariablesMergeAndOtherUsersDoNotTouchThem) {
  connectAndHandshake();
  loginAndJoinLobby();
  // Carries gameInfo alone, so a client that replaced the whole user instead of merging would lose
  // userInfo.
  User change{42, "42", {{"gameInfo", Value::ofObject(objectWith("chips", 99))}}};
  User other{7, "7", {{"gameInfo", Value::ofObject(objectWith("chips", 1))}}};
  peer.send(frames::userVariablesUpdate(change, {"gameInfo"}));
  peer.send(frames::userVariablesUpdate(other, {"gameInfo"}));
  ASSERT_TRUE(pump([&] { return count<UserVariablesUpdated>() == 2; }));

  const auto updates = all<UserVariablesUpdated>();
  EXPECT_TRUE(updates[0].isOwnUser);
  EXPECT_EQ(updates[0].changed, std::vector<std::string>{"gameInfo"});
  // The own user keeps "userInfo" and has the new "gameInfo".
  ASSERT_NE(updates[0].user.variable("userInfo"), nullptr);
  // The notification holds the merged user, not just the part that was sent.
  EXPECT_EQ(*updates[0].user.variable("gameInfo")->asObject()->getLong("chips"), 99);
  EXPECT_FALSE(updates[1].isOwnUser);
  // Another user is passed on as received, with no merging into what is known of the own one.
  EXPECT_EQ(updates[1].user, other);
  // Must be 99 from the own update, not the 1 that user 7 sent after it.
  EXPECT_EQ(*client->mySelf()->variable("gameInfo")->asObject()->getLong("chips"), 99);
  EXPECT_NE(client->mySelf()->variable("userInfo"), nullptr);
}

TEST_F(GameClientTest, BuddyListIsKeptUpToDate) {
  connectAndHandshake();
  const Buddy ann{"1", false, {{"gameInfo", Value::ofObject(objectWith("chips", 1))}}};
  const Buddy bob{"2", true, {}};
  peer.send(frames::buddyListInit({ann, bob}));
  ASSERT_TRUE(pump([&] { return count<BuddyListInitialized>() == 1; }));

  // Each state is derived from the one before, so an update differs from what the client knows in
  // just the fields meant: online, then chips 1 to 2, then both at once.
  Buddy annOnline = ann;
  annOnline.online = true;
  Buddy annRicher = annOnline;
  annRicher.variables[0].value = Value::ofObject(objectWith("chips", 2));
  Buddy annBoth = annRicher;
  annBoth.online = false;
  annBoth.variables[0].value = Value::ofObject(objectWith("chips", 3));
  const Buddy cid{"3", true, {}};
  peer.send(frames::buddyUpdate(annOnline));
  peer.send(frames::buddyUpdate(annRicher));
  peer.send(frames::buddyUpdate(annRicher));  // no change: no notification
  // Online state and variables change together, which gives two notifications, OnlineState before
  // Variables.
  peer.send(frames::buddyUpdate(annBoth));
  peer.send(frames::buddyUpdate(cid));
  // Sent as offline, while the client knows this buddy as online; the check on updates[5] shows
  // that the removal reports the known state.
  peer.send(frames::buddyUpdate(Buddy{"2", false, {}}, /*removed=*/true));
  // The sum is 1 for going online, 1 for the chips, 0 for the repeat, 2 for both at once, 1 for
  // the new buddy and 1 for the removal.
  ASSERT_TRUE(pump([&] { return count<BuddyUpdated>() == 6; }));
  settle();

  const auto updates = all<BuddyUpdated>();
  ASSERT_EQ(updates.size(), 6u);
  const std::vector<BuddyChange> kinds = {BuddyChange::OnlineState, BuddyChange::Variables,
                                          BuddyChange::OnlineState, BuddyChange::Variables,
                                          BuddyChange::Added,       BuddyChange::Removed};
  for (std::size_t i = 0; i < kinds.size(); ++i)
    EXPECT_EQ(updates[i].change, kinds[i]) << i;
  EXPECT_EQ(updates[1].changedVariables, std::vector<std::string>{"gameInfo"});
  EXPECT_EQ(updates[3].buddy, annBoth);
  EXPECT_EQ(updates[5].buddy, bob);  // as last known
  // A changed buddy keeps its place, the removed one leaves no gap, and the new one stands at the
  // end.
  EXPECT_EQ(client->buddies(), (std::vector<Buddy>{annBoth, cid}));
  EXPECT_EQ(client->findBuddy("2"), nullptr);
  ASSERT_NE(client->findBuddy("3"), nullptr);
}

// However many updates one poll brings, a reader of the whole list hears of them once, after
// them; updates that change nothing, and a poll after a disconnect, bring no word of it.
TEST_F(GameClientTest, TheBuddyUpdatesOfOnePollEndInOneBuddyListChanged) {
  connectAndHandshake();
  constexpr int kUpdates = 300;
  std::string flood;
  for (int i = 0; i < kUpdates; ++i) {
    flood += *encodeFrame(frames::buddyUpdate(Buddy{std::to_string(i), true, {}}));
  }
  // One write for all updates, so that a single poll can bring many of them; how many is up to
  // TCP.
  peer.sendRaw(flood);
  std::size_t pollsWithUpdates = 0;
  ASSERT_TRUE(test::pumpUntil(
      [&] {
        // Counting before and after the poll tells whether it delivered updates. The number of
        // such polls is the upper limit for BuddyListChanged below.
        const std::size_t before = count<BuddyUpdated>();
        client->poll();
        pollsWithUpdates += count<BuddyUpdated>() > before ? 1 : 0;
        peer.poll();
      },
      [&] { return count<BuddyUpdated>() == kUpdates; }));
  settle();
  EXPECT_EQ(client->buddies().size(), static_cast<std::size_t>(kUpdates));
  // The bounds are loose on purpose: the split into polls varies from run to run, but there is at
  // least one list change and at most one for each poll that had updates.
  EXPECT_GE(count<BuddyListChanged>(), 1u);
  EXPECT_LE(count<BuddyListChanged>(), pollsWithUpdates);
  EXPECT_EQ(eventNames.back(), "BuddyListChanged");
  // Each list change must directly follow an update, which rules out two in a row and one that
  // comes ahead of its updates.
  for (std::size_t i = 1; i < eventNames.size(); ++i) {
    if (eventNames[i] == "BuddyListChanged") {
      EXPECT_EQ(eventNames[i - 1], "BuddyUpdated") << i;
    }
  }

  eventNames.clear();
  peer.send(frames::buddyUpdate(Buddy{"0", true, {}}));  // as it is already
  // The repeated update brings no notification to wait for, so this response, sent after it, shows
  // that it has been handled.
  peer.send(frames::extensionResponse("marker"));
  ASSERT_TRUE(pump([&] { return eventNames.size() == 1; }));
  settle();
  EXPECT_EQ(eventNames, std::vector<std::string>{"ExtensionResponse"});

  eventNames.clear();
  // Disconnects from inside the update's own notification, so the BuddyListChanged that would have
  // closed the poll must be dropped.
  client->on<BuddyUpdated>([&](const BuddyUpdated&) { client->disconnect(); });
  peer.send(frames::buddyUpdate(Buddy{"new", true, {}}));
  ASSERT_TRUE(pump([&] { return !eventNames.empty(); }));
  settle();
  EXPECT_EQ(eventNames, std::vector<std::string>{"BuddyUpdated"});
}

TEST_F(GameClientTest, ListenerMayDisconnectWhichDropsLaterNotifications) {
  // Runs inside poll, while the frame after the handshake result may already have been read.
  client->on<ConnectionResult>([&](const ConnectionResult&) { client->disconnect(); });
  // Sends both frames together, so "late" can reach the client in the same read as the result and
  // still must not be delivered.
  peer.on(wire::Frame::kHandshake, [](ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::handshakeResult(true));
    p.send(frames::extensionResponse("late"));
  });
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(pump([&] { return count<ConnectionResult>() == 1; }));
  ASSERT_TRUE(pump([&] { return peer.clientClosed(); }));
  settle();
  EXPECT_EQ(eventNames, (std::vector<std::string>{"ConnectionResult"}));
}

TEST_F(GameClientTest, ListenerMayDestroyTheClient) {
  peer.answerHandshake(true);
  peer.on(wire::Frame::kHandshake, [](ScriptedPeer& p, const wire::Frame&) {
    p.send(frames::handshakeResult(true));
    p.send(frames::extensionResponse("a"));
    p.send(frames::extensionResponse("b"));
  });
  int responses = 0;
  client->on<ExtensionResponse>([&](const ExtensionResponse&) {
    // Counts before the reset, which destroys the client in the middle of its own poll and may
    // take this closure with it.
    ++responses;
    client.reset();
  });
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(pump([&] { return !client; }));
  settle();
  // The frame "b" was sent right after "a", but a destroyed client must deliver nothing more.
  EXPECT_EQ(responses, 1);
}

TEST_F(GameClientTest, PeerOnItsOwnThreadWorksToo) {
  peer.answerHandshake(true);
  peer.on(wire::Frame::kExtensionRequest, [](ScriptedPeer& p, const wire::Frame& f) {
    p.send(frames::extensionResponse(f.extension_request().command()));
  });
  // The handlers are installed before the thread starts, so they do not change while it runs. From
  // here the peer polls itself, and the test must poll the client alone.
  peer.startThread();
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  auto clientOnly = [&] { client->poll(); };
  ASSERT_TRUE(test::pumpUntil(clientOnly, [&] { return client->isConnected(); }));
  // Sends all ten without waiting for an answer; the responses must still come back in the order
  // of the requests.
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(client->sendExtensionRequest("r" + std::to_string(i)));
  ASSERT_TRUE(test::pumpUntil(clientOnly, [&] { return count<ExtensionResponse>() == 10; }));
  const auto responses = all<ExtensionResponse>();
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(responses[i].command, "r" + std::to_string(i));
  peer.stop();
}

// A loop on a virtual clock waits for what awaitingReply() reports, so it must last from each
// request to its own answer and no longer.
TEST_F(GameClientTest, EachRequestIsAwaitedUntilItsOwnAnswer) {
  peer.answerHandshake(true);
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  EXPECT_TRUE(client->awaitingReply()) << "the handshake";
  ASSERT_TRUE(pump([&] { return client->isConnected(); }));
  EXPECT_FALSE(client->awaitingReply());

  struct Case {
    const char* name;
    std::function<bool()> request;
    wire::Frame answer;
  };
  // The peer has no handlers for these requests. Each answer is sent by hand after the first
  // check, so awaitingReply is certain to be looked at while the request is unanswered.
  const Case cases[] = {
      {"login", [&] { return client->login("QXZone", "", ""); },
       frames::loginSuccess(sampleUser())},
      {"refused login", [&] { return client->login("QXZone", "", ""); },
       frames::loginFailure("User {0} is already logged in Zone {1}")},
      {"room join", [&] { return client->joinRoom("QXRoom"); }, frames::roomJoined({1, "QXRoom"})},
      {"refused room join", [&] { return client->joinRoom("Nowhere"); },
       frames::roomJoinFailure("Room not found: Nowhere")},
      {"extension request", [&] { return client->sendExtensionRequest("spin"); },
       frames::extensionResponse("spin")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // events is not emptied between cases, so the arrival of an answer is seen as growth over this
    // count.
    const std::size_t before = events.size();
    ASSERT_TRUE(c.request());
    EXPECT_TRUE(client->awaitingReply());
    peer.send(c.answer);
    ASSERT_TRUE(pump([&] { return events.size() > before; }));
    EXPECT_FALSE(client->awaitingReply());
  }
}

TEST_F(GameClientTest, PushesAndAnswersOfOtherCommandsDoNotEndTheWait) {
  connectAndHandshake();
  peer.send(frames::extensionResponse("updateSlotsInfo"));
  ASSERT_TRUE(pump([&] { return count<ExtensionResponse>() == 1; }));
  EXPECT_FALSE(client->awaitingReply()) << "a push while nothing is asked";

  // Two requests are open at once and the second is answered first, so answers must be matched by
  // command and not by order.
  ASSERT_TRUE(client->sendExtensionRequest("spin"));
  ASSERT_TRUE(client->sendExtensionRequest("getSlotsInfo"));
  peer.send(frames::extensionResponse("updateSlotsInfo"));
  peer.send(frames::userVariablesUpdate(sampleUser(), {"gameInfo"}));
  peer.send(frames::extensionResponse("getSlotsInfo"));
  // The push from the start makes one and the two responses here make three; the user variables
  // are not counted but must not end the wait either.
  ASSERT_TRUE(pump([&] { return count<ExtensionResponse>() == 3; }));
  EXPECT_TRUE(client->awaitingReply()) << "the spin is still unanswered";

  peer.send(frames::extensionResponse("spin"));
  ASSERT_TRUE(pump([&] { return count<ExtensionResponse>() == 4; }));
  EXPECT_FALSE(client->awaitingReply());
}

TEST_F(GameClientTest, GivenUpRequestsNoLongerCountAndLaterOnesDo) {
  connectAndHandshake();
  ASSERT_TRUE(client->sendExtensionRequest("neverAnswered"));
  // Ends the waiting without touching the connection; the client still has to recognise the answer
  // if it comes after all.
  client->giveUpAwaitedReplies();
  EXPECT_FALSE(client->awaitingReply());

  ASSERT_TRUE(client->sendExtensionRequest("spin"));
  EXPECT_TRUE(client->awaitingReply());
  // The late answer is matched to the request given up, not to the spin.
  peer.send(frames::extensionResponse("neverAnswered"));
  ASSERT_TRUE(pump([&] { return count<ExtensionResponse>() == 1; }));
  // The late answer has been delivered to listeners as usual, yet the spin must remain awaited.
  EXPECT_TRUE(client->awaitingReply());
  peer.send(frames::extensionResponse("spin"));
  ASSERT_TRUE(pump([&] { return count<ExtensionResponse>() == 2; }));
  EXPECT_FALSE(client->awaitingReply());

  // A lost connection answers nothing any more.
  ASSERT_TRUE(client->sendExtensionRequest("spin"));
  peer.closeConnection();
  ASSERT_TRUE(pump([&] { return count<ConnectionLost>() == 1; }));
  EXPECT_FALSE(client->awaitingReply());
}

// A server that stays connected but stops answering: each awaited answer has until the reply
// bound after its request, on the injected clock, given up or not; then the connection is lost.
TEST_F(GameClientTest, AnAnswerOverdueByTheReplyBoundEndsTheConnectionAsLost) {
  // Done before connecting, since it replaces the client that SetUp made without a bound.
  makeClient(30'000'000);
  connectAndHandshake();
  EXPECT_FALSE(client->nextDeadline().has_value()) << "nothing awaited";

  struct Case {
    const char* name;
    std::function<bool()> request;
    wire::Frame answer;
  };
  const Case answered[] = {
      {"login", [&] { return client->login("QXZone", "", ""); },
       frames::loginSuccess(sampleUser())},
      {"room join", [&] { return client->joinRoom("QXRoom"); }, frames::roomJoined({1, "QXRoom"})},
      {"extension request", [&] { return client->sendExtensionRequest("getSlotsInfo"); },
       frames::extensionResponse("getSlotsInfo")},
  };
  // An answer that comes within the bound clears it, however close to the end.
  for (const Case& c : answered) {
    SCOPED_TRACE(c.name);
    const std::size_t before = events.size();
    ASSERT_TRUE(c.request());
    // Each request gets its own limit: the login is sent at 0 and due at 30,000,000; the join is
    // sent at 29,999,999 and due at 59,999,999.
    ASSERT_EQ(client->nextDeadline(), std::optional<std::int64_t>(nowMicros + 30'000'000));
    // Stops one microsecond short of the limit, so an answer arriving now is still in time.
    nowMicros += 29'999'999;
    peer.send(c.answer);
    ASSERT_TRUE(pump([&] { return events.size() > before; }));
    EXPECT_FALSE(client->nextDeadline().has_value());
  }
  EXPECT_EQ(count<ConnectionLost>(), 0u);

  // The spin never gets its answer, although the server keeps talking and answers a later ping.
  const std::int64_t sent = nowMicros;
  ASSERT_TRUE(client->sendExtensionRequest("spin"));
  client->giveUpAwaitedReplies();  // as a virtual-clock loop does after its real-time wait
  nowMicros = sent + 10'000'000;
  // Were it unanswered, the ping would be due at sent + 40,000,000, later than the spin.
  ASSERT_TRUE(client->sendExtensionRequest("pingServer"));
  peer.send(frames::extensionResponse("pingServer"));
  peer.send(frames::userVariablesUpdate(sampleUser(), {"gameInfo"}));
  // The variables were sent after the ping's answer, so once they are in, that answer has been
  // handled too.
  ASSERT_TRUE(pump([&] { return count<UserVariablesUpdated>() == 1; }));
  // The earlier limit of the spin stands: neither giving up on it nor later traffic moves or
  // removes it.
  EXPECT_EQ(client->nextDeadline(), std::optional<std::int64_t>(sent + 30'000'000));
  nowMicros = sent + 29'999'999;
  settle();
  EXPECT_TRUE(client->isConnected());
  EXPECT_EQ(count<ConnectionLost>(), 0u);

  // The bound itself counts as overdue, and the very next poll must report it.
  nowMicros = sent + 30'000'000;
  client->poll();
  ASSERT_EQ(count<ConnectionLost>(), 1u);
  // The reason quotes the command that was left unanswered, so a log shows which request ended the
  // connection.
  EXPECT_NE(all<ConnectionLost>()[0].reason.find("\"spin\""), std::string::npos)
      << all<ConnectionLost>()[0].reason;
  EXPECT_FALSE(client->isConnected());
  EXPECT_FALSE(client->nextDeadline().has_value());
  ASSERT_TRUE(pump([&] { return peer.clientClosed(); })) << "the socket was closed";
  // The overdue request must not be reported a second time by later polls.
  settle();
  EXPECT_EQ(count<ConnectionLost>(), 1u);
}

TEST_F(GameClientTest, WithoutAReplyBoundAnAnswerIsAwaitedForEver) {
  connectAndHandshake();
  ASSERT_TRUE(client->sendExtensionRequest("spin"));
  EXPECT_FALSE(client->nextDeadline().has_value());
  // An hour on the injected clock; with a reply bound of 0 the open request has no limit that
  // could pass.
  nowMicros += 3'600'000'000;
  settle();
  EXPECT_TRUE(client->isConnected());
  EXPECT_TRUE(events.empty());
}

TEST_F(GameClientTest, WaitForReplyReadsTheAnswerAndLeavesItsDeliveryToPoll) {
  peer.answerHandshake(true);
  peer.on(wire::Frame::kExtensionRequest, [](ScriptedPeer& p, const wire::Frame& f) {
    p.send(frames::extensionResponse(f.extension_request().command()));
  });
  // The test's thread will be blocked in waitForReply and cannot poll the peer, so the peer needs
  // a thread of its own.
  peer.startThread();
  ASSERT_TRUE(client->connect("127.0.0.1", peer.port()));
  // The first thing awaited is the handshake answer. It is read here but stays queued, and the
  // next poll delivers it and returns 1 for the one notification.
  client->waitForReply(10000);
  EXPECT_FALSE(client->awaitingReply());
  EXPECT_TRUE(events.empty()) << "no listener runs while waiting";
  EXPECT_EQ(client->poll(), 1u);
  ASSERT_TRUE(client->isConnected());

  ASSERT_TRUE(client->sendExtensionRequest("spin"));
  client->waitForReply(10000);
  EXPECT_FALSE(client->awaitingReply());
  // The one event is still the ConnectionResult from before; the spin's answer has been read but
  // not delivered.
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(client->poll(), 1u);
  ASSERT_EQ(count<ExtensionResponse>(), 1u);
  EXPECT_EQ(all<ExtensionResponse>()[0].command, "spin");
  peer.stop();
}

TEST_F(GameClientTest, HostNameIsResolved) {
  peer.answerHandshake(true);
  // A name takes the same path as a numeric address: the call accepts it, and the outcome arrives
  // through poll.
  ASSERT_TRUE(client->connect("localhost", peer.port()));
  ASSERT_TRUE(pump([&] { return count<ConnectionResult>() == 1; }));
  // localhost may resolve to ::1 first; the connect tries every address.
  EXPECT_TRUE(all<ConnectionResult>()[0].success) << all<ConnectionResult>()[0].errorMessage;
}

}  // namespace
}  // namespace quintara::net
