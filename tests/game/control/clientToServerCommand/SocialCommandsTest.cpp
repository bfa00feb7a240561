// The protocol client's social, profile and store side against the scripted peer: the requests
// as they leave, the friend list built from the buddy list (order, left-out buddies, rebuilds
// after a follow or unfollow and on every buddy update), the answers decoded into the hub in the
// server's order, and which failures alert.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include "game/control/clientToServerCommand/ClientToServerCommand.h"
#include "net/Framing.h"
#include "net/GameClient.h"
#include "support/EventRecorder.h"
#include "support/WireFrames.h"
#include "tests/game/support/ProtocolFixture.h"
#include "tests/game/support/SlotAnswers.h"

namespace quintara::game::testing {
namespace {

namespace frames = test::frames;

// The fixture's scripted peer answers joins with this room, so a request that carries the id was
// addressed to the lobby room the client joined.
constexpr std::int32_t LOBBY_ROOM_ID = 3;

// The figures that go into a buddy's `gameInfo` variable. Chips and the biggest win are 64-bit
// because the tests use amounts beyond 32 bits, such as 9'500'000'000.
struct BuddyStats {
  std::int64_t chips = 0;
  std::int64_t biggestWon = 0;
  std::int32_t jackpots = 0;
};

// A buddy as the reference server keeps one; without `userInfo` or `stats` the variable is not
// there at all.
net::Buddy buddy(const std::string& name, bool online, std::optional<BuddyStats> stats,
                 bool userInfo = true) {
  // The last member is the variable list. It starts empty, and each block below adds one variable
  // only if the test asked for it.
  net::Buddy b{name, online, {}};
  if (userInfo) {
    net::TypedObject info;
    info.putString("displayName", "Player " + name)
        .putString("avatar", "http://pictures.example/" + name + ".jpg");
    b.variables.push_back({"userInfo", net::Value::ofObject(info)});
  }
  // Passing `std::nullopt` leaves `gameInfo` out altogether, which is different from sending
  // zeros. Buddy "15" in the ordering test is made this way.
  if (stats) {
    net::TypedObject game;
    game.putLong("chips", stats->chips)
        .putLong("biggestWon", stats->biggestWon)
        .putInt("jackpots", stats->jackpots);
    b.variables.push_back({"gameInfo", net::Value::ofObject(game)});
  }
  return b;
}

// Shorthand for tests that care only about chips: a plain number as third argument picks this
// overload and leaves the other two figures at zero.
net::Buddy buddy(const std::string& name, bool online, std::int64_t chips) {
  return buddy(name, online, BuddyStats{chips, 0, 0});
}

// Starts each test with a client that is logged in as user 42 and has joined the lobby room, with
// a recorder attached for the hub updates the social commands can cause. Connection and alert
// events are not in the recorder; the tests count those with `countOf` and `GameHarness::alerts`.
class SocialCommandsTest : public ProtocolFixture {
 protected:
  SocialCommandsTest() {
    answerJoinsWith(net::Room{LOBBY_ROOM_ID, "QXRoom"});
    connectAndLogIn(net::User{42, "42", {}});
    command.joinLobbyRoom();
    // The requests under test are expected to name the lobby room, so the join has to be complete
    // before a test body runs.
    pump([&] { return countOf("joinLobbySuccess") > 0; });
    // Listening begins only after the login and the join, so their updates do not show up in a
    // test's expectations. UPDATE_MY_INFO is included so that the profile edit test can prove the
    // edit is silent.
    events.listen(hub, {MainData::UPDATE_FRIEND_LIST, MainData::UPDATE_FRIEND_FEEDS,
                        MainData::UPDATE_PLAYER_PROFILE, MainData::UPDATE_STORE_DATA,
                        MainData::UPDATE_MY_INFO});
  }

  std::vector<std::string> friendIds() const {
    std::vector<std::string> ids;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing list is recorded
    // as a failure here and the check below avoids dereferencing it. The caller then gets an empty
    // vector.
    EXPECT_TRUE(hub.friendList());
    if (hub.friendList()) {
      for (const FriendEntry& entry : *hub.friendList()) {
        ids.push_back(entry.uid);
      }
    }
    return ids;
  }

  // Needs a list in the hub, since it dereferences it without a check. The result points into that
  // list, so read it before another update replaces the list; null means no friend has this uid.
  const FriendEntry* friendOf(const std::string& uid) const {
    for (const FriendEntry& entry : *hub.friendList()) {
      if (entry.uid == uid) {
        return &entry;
      }
    }
    return nullptr;
  }

  // Counts since the recorder was attached or last cleared, so a test that clears the events
  // starts again from zero.
  std::size_t friendListUpdates() const {
    const auto& e = events.events();
    return static_cast<std::size_t>(std::count(e.begin(), e.end(), "updateFriendList"));
  }

  ::quintara::testing::EventRecorder events;
};

// ----- requests

struct RequestCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // characters googletest accepts there.
  const char* name;
  std::function<void(ClientToServerCommand&)> call;
  // The command on the wire, which may differ from the method's name: `removeMessage` sends
  // "deleteMessage" and `getFriendFeeds` sends "getMessages".
  std::string command;
  // Keys before "command", in order, with their typed values.
  std::vector<std::pair<std::string, net::Value>> keys;
};

// One row per request method. The table feeds both the parameterised test and the disconnected
// test, so a new row is covered by both.
std::vector<RequestCase> requestCases() {
  using C = ClientToServerCommand;
  // Player ids travel as strings, while message and gift ids travel as ints. The typed values in
  // the table pin that difference down.
  const auto text = [](const char* s) { return net::Value::ofString(s); };
  return {
      {"getFriendFeeds", [](C& c) { c.getFriendFeeds(); }, "getMessages", {}},
      {"removeMessage",
       [](C& c) { c.removeMessage(17); },
       "deleteMessage",
       {{"id", net::Value::ofInt(17)}}},
      {"sendGift", [](C& c) { c.sendGift("1001"); }, "sendGift", {{"friendId", text("1001")}}},
      {"acceptGift", [](C& c) { c.acceptGift(23); }, "acceptGift", {{"id", net::Value::ofInt(23)}}},
      {"addFriend", [](C& c) { c.addFriend("1002"); }, "addFriend", {{"friendId", text("1002")}}},
      {"removeFriend",
       [](C& c) { c.removeFriend("1003"); },
       "removeFriend",
       {{"friendId", text("1003")}}},
      {"getPlayerProfile",
       [](C& c) { c.getPlayerProfile("1004"); },
       "getProfile",
       {{"playerId", text("1004")}}},
      {"updateUserProfile",
       [](C& c) { c.updateUserProfile("http://pictures.example/ava3.jpg", "Lucky Ann"); },
       "changeProfile",
       {{"avatar", text("http://pictures.example/ava3.jpg")}, {"displayName", text("Lucky Ann")}}},
      {"getStoreData", [](C& c) { c.getStoreData(); }, "getStore", {}},
      {"refreshProfile", [](C& c) { c.refreshProfile(); }, "refreshProfile", {}},
  };
}

class SocialRequest : public SocialCommandsTest,
                      public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SocialRequest, CarriesItsKeysWithTheirTypesThenTheCommandToTheLobbyRoom) {
  const RequestCase& c = GetParam();
  c.call(command);
  // Looks the frame up by the wire command, so a request sent under another name fails at the next
  // line with the expected command in the message.
  const wire::Frame frame = lastRequestFrame(c.command);
  ASSERT_TRUE(frame.has_extension_request()) << c.command << " was not sent";
  ASSERT_TRUE(frame.extension_request().has_room_id());
  EXPECT_EQ(frame.extension_request().room_id(), LOBBY_ROOM_ID);

  const net::TypedObject sent = frames::paramsOf(frame);
  std::vector<std::string> expectedKeys;
  // Values are checked key by key, and the key list is compared as a whole afterwards. An extra
  // key, a missing one or a changed order therefore fails too: `updateUserProfile` must send
  // exactly avatar, displayName, command.
  for (const auto& [k, value] : c.keys) {
    expectedKeys.push_back(k);
    ASSERT_TRUE(sent.find(k)) << k;
    EXPECT_EQ(*sent.find(k), value) << k;
  }
  expectedKeys.push_back("command");
  EXPECT_EQ(keysOf(sent), expectedKeys);
  ASSERT_TRUE(sent.getString("command"));
  EXPECT_EQ(*sent.getString("command"), c.command);
}

INSTANTIATE_TEST_SUITE_P(SocialCommands, SocialRequest, ::testing::ValuesIn(requestCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocialCommandsTest, WhileDisconnectedEveryRequestIsDroppedWithTheConnectionLostAlert) {
  command.disconnect();
  // Waits until the peer has seen the connection close, so that the number of requests taken next
  // is a settled baseline.
  pump([&] { return peer.clientClosed(); });
  const std::size_t sent = peer.receivedOf(wire::Frame::kExtensionRequest).size();
  // The disconnect itself may already have raised this event, so the loop counts up from the
  // present value instead of from zero.
  std::size_t lost = countOf("connectionLost");
  for (const RequestCase& c : requestCases()) {
    c.call(command);
    // Exactly one alert is expected on every round, however many rounds came before, so alerts
    // must not pile up from call to call.
    EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Connection lost!!"}) << c.name;
    EXPECT_EQ(countOf("connectionLost"), ++lost) << c.name;
  }
  EXPECT_EQ(peer.receivedOf(wire::Frame::kExtensionRequest).size(), sent);
}

TEST_F(SocialCommandsTest, EditingTheProfileWritesThePlayersRecordAtOnceWithoutAnnouncingIt) {
  // Holding the pointer lets the test tell an edit in place from a new record: after the command
  // the hub must still return this same object.
  const std::shared_ptr<MyInfo> info = hub.myInfo();
  info->avatar = "http://pictures.example/ava1.jpg";
  info->displayName = "Ann";
  events.clear();

  command.updateUserProfile("http://pictures.example/ava5.jpg", "Lucky Ann");
  EXPECT_EQ(hub.myInfo(), info);
  EXPECT_EQ(info->avatar, "http://pictures.example/ava5.jpg");
  EXPECT_EQ(info->displayName, "Lucky Ann");
  // The recorder listens for UPDATE_MY_INFO, so an empty list shows that the player's record
  // changed without an announcement.
  EXPECT_TRUE(events.events().empty());

  // A refusal alerts but does not undo the edit.
  deliver("changeProfile", refusal("Display name too long"));
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"Display name too long"});
  EXPECT_EQ(info->avatar, "http://pictures.example/ava5.jpg");
  EXPECT_EQ(info->displayName, "Lucky Ann");
  EXPECT_TRUE(events.events().empty());
}

// ----- the friend list

TEST_F(SocialCommandsTest, FriendsAreOnlineFirstEachGroupRichestFirstAndBuddiesWithoutAProfileOut) {
  // Online come "12" with 500 chips, "10" with 10 and "15" with none; offline come "14" with
  // 7'000'000'000, "11" with 1'000'000 and "16" with 20. Buddy "13" would lead the list with
  // 9'000'000'000, but it has no `userInfo` and is left out.
  deliver(frames::buddyListInit({
      buddy("10", true, 10),
      buddy("11", false, 1'000'000),
      buddy("12", true, 500),
      buddy("13", true, BuddyStats{9'000'000'000, 0, 0}, /*userInfo=*/false),
      buddy("14", false, BuddyStats{7'000'000'000, 9'500'000'000, 4}),
      buddy("15", true, std::nullopt),
      buddy("16", false, 20),
  }));

  EXPECT_EQ(friendListUpdates(), 1u);
  EXPECT_EQ(friendIds(), (std::vector<std::string>{"12", "10", "15", "14", "11", "16"}));
  const FriendEntry* rich = friendOf("14");
  ASSERT_TRUE(rich);
  EXPECT_EQ(rich->displayName, "Player 14");
  EXPECT_EQ(rich->avatar, "http://pictures.example/14.jpg");
  EXPECT_FALSE(rich->isOnline);
  // The amount goes out as a 64-bit integer and is compared as a double. It does not fit 32 bits,
  // so a narrowing on the way would show here.
  EXPECT_EQ(rich->chips, 7'000'000'000.0);
  EXPECT_EQ(rich->biggestWon, 9'500'000'000.0);
  EXPECT_EQ(rich->jackpots, 4);
  // A profile without game figures is a friend with none.
  const FriendEntry* bare = friendOf("15");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->isOnline);
  EXPECT_EQ(bare->chips, 0);
  EXPECT_EQ(bare->jackpots, 0);
}

TEST_F(SocialCommandsTest, AnEmptyBuddyListStillAnnouncesAnEmptyFriendList) {
  deliver(frames::buddyListInit({}));
  EXPECT_EQ(friendListUpdates(), 1u);
  // `friendIds` also expects a list to be present, so this asks for an empty list in the hub and
  // not for a missing one.
  EXPECT_TRUE(friendIds().empty());

  // Buddies that are not players yet make no friends either.
  deliver(frames::buddyListInit({buddy("20", true, BuddyStats{5, 0, 0}, /*userInfo=*/false)}));
  EXPECT_EQ(friendListUpdates(), 2u);
  EXPECT_TRUE(friendIds().empty());
}

TEST_F(SocialCommandsTest, EveryBuddyUpdateRebuildsTheListSoOnlineStateAndChipsStayCurrent) {
  deliver(frames::buddyListInit({buddy("10", true, 10), buddy("11", false, 1'000'000)}));
  ASSERT_EQ(friendIds(), (std::vector<std::string>{"10", "11"}));

  // Buddy "11" comes online with 1'000'000 chips against 10 for "10", so it moves from the offline
  // group to the very top.
  deliver(frames::buddyUpdate(buddy("11", true, 1'000'000)));
  EXPECT_EQ(friendListUpdates(), 2u);
  EXPECT_EQ(friendIds(), (std::vector<std::string>{"11", "10"}));

  // Only the chips change here: 2'000'000 now beats 1'000'000, and "10" takes the lead back.
  deliver(frames::buddyUpdate(buddy("10", true, 2'000'000)));
  EXPECT_EQ(friendListUpdates(), 3u);
  EXPECT_EQ(friendIds(), (std::vector<std::string>{"10", "11"}));
  EXPECT_EQ(friendOf("10")->chips, 2'000'000.0);

  // An update for a buddy the list did not hold adds it. It is offline, so it lands behind both
  // online friends.
  deliver(frames::buddyUpdate(buddy("12", false, 5)));
  EXPECT_EQ(friendIds(), (std::vector<std::string>{"10", "11", "12"}));
  deliver(frames::buddyUpdate(buddy("10", true, 2'000'000), /*removed=*/true));
  EXPECT_EQ(friendIds(), (std::vector<std::string>{"11", "12"}));
  // One for the initial list and one for each of the four updates, because each was delivered on
  // its own.
  EXPECT_EQ(friendListUpdates(), 5u);
}

// A hostile or broken server may send updates by the hundred thousand; the list is rebuilt once
// for all the updates one read of the network brings, not once for each.
TEST_F(SocialCommandsTest, AFloodOfBuddyUpdatesRebuildsTheListOncePerReadOfTheNetwork) {
  deliver(frames::buddyListInit({}));
  events.clear();
  constexpr int kUpdates = 2000;
  std::string flood;
  for (int i = 0; i < kUpdates; ++i) {
    // Update i is for buddy 100 + i with i chips, so the ids run from 100 to 2099 and the richest
    // so far is the last one, with 1999.
    flood += *net::encodeFrame(frames::buddyUpdate(buddy(std::to_string(100 + i), true, i)));
  }
  // Friend 100 becomes the richest last of all.
  flood += *net::encodeFrame(frames::buddyUpdate(buddy("100", true, 1'000'000)));
  // All 2001 frames are handed over as one block, so that a single read can bring many updates.
  peer.sendRaw(flood);
  int reads = 0;
  const bool reached = test::pumpUntil(
      [&] {
        // The client is polled by hand here in order to count the polls that brought something.
        // That count is the upper limit for the rebuilds.
        if (command.client()->poll() > 0) {
          ++reads;
        }
        peer.poll();
        harness.loop().advance(0);
      },
      [&] {
        // The final frame repeats buddy 100, so 2001 updates make 2000 friends. Its 1'000'000
        // chips can lead the list only once the last frame has been applied, which makes this a
        // sign that the whole flood was handled.
        return hub.friendList() && hub.friendList()->size() == kUpdates &&
               hub.friendList()->front().chips == 1'000'000;
      });
  ASSERT_TRUE(reached);
  EXPECT_GE(friendListUpdates(), 1u);
  EXPECT_LE(friendListUpdates(), static_cast<std::size_t>(reads));
  EXPECT_EQ(friendIds().front(), "100");
  // Behind buddy 100 comes 2099, the richest of the others with 1999 chips.
  EXPECT_EQ(friendIds()[1], std::to_string(100 + kUpdates - 1));
}

// A follow or unfollow as the client sees it: first the buddy list changes, then the command is
// answered.
struct FriendshipCase {
  const char* command;
  // The buddy update the server sends before its answer.
  net::Buddy changed;
  bool removed;
  std::vector<std::string> friendsAfter;
};

class FriendshipAnswer : public SocialCommandsTest,
                         public ::testing::WithParamInterface<FriendshipCase> {};

TEST_P(FriendshipAnswer, ASuccessRebuildsTheListFromTheBuddyListAsItStandsThen) {
  const FriendshipCase& c = GetParam();
  deliver(frames::buddyListInit({buddy("10", true, 10), buddy("20", false, 300)}));
  deliver(frames::buddyUpdate(c.changed, c.removed));
  // Whatever a reader left in the hub, the answer replaces it with the buddy list's friends.
  const auto stale = std::make_shared<FriendList>();
  // A stand-alone empty list serves as a marker. If the answer did not rebuild the list, the hub
  // would still return this pointer and the inequality below would fail.
  hub.setFriendList(stale);
  // Drops the announcements of the setup steps, so the single update expected below can only come
  // from the answer.
  events.clear();

  deliver(c.command, success());
  EXPECT_EQ(friendListUpdates(), 1u);
  EXPECT_NE(hub.friendList(), stale);
  EXPECT_EQ(friendIds(), c.friendsAfter);
  EXPECT_TRUE(GameHarness::alerts().empty());
}

// Following "30" puts it first, online with 50 chips, ahead of "10" with 10 and the offline "20".
// Unfollowing "10" leaves "20" alone.
INSTANTIATE_TEST_SUITE_P(
    SocialCommands, FriendshipAnswer,
    ::testing::Values(FriendshipCase{"addFriend", buddy("30", true, 50), false, {"30", "10", "20"}},
                      FriendshipCase{"removeFriend", buddy("10", true, 10), true, {"20"}}),
    [](const auto& info) { return std::string(info.param.command); });

// ----- answers

TEST_F(SocialCommandsTest, TheFeedKeepsTheServersOrderAndEachAnswerReplacesItWhole) {
  // The sender's fields are derived from the id, so a mix-up between messages shows: id 3 must
  // give user 1003 and "Sender 3".
  const auto message = [](std::int32_t id, std::int64_t ago, const char* code) {
    net::TypedObject m;
    m.putInt("id", id)
        .putLong("ago", ago)
        .putInt("refUserId", 1000 + id)
        .putString("refName", "Sender " + std::to_string(id))
        .putString("refAvatar", "http://pictures.example/s" + std::to_string(id) + ".jpg")
        .putString("code", code)
        .putString("data", R"({"chips":5000,"canSend":true})");
    return m;
  };
  net::TypedObject answer = success();
  // Neither the ids 9, 3, 5 nor the ages 60, 5'000'000'000, 0 are in rising or falling order, so
  // sorting by either would change the result.
  answer.putObjectArray("messages", {message(9, 60, "GIFT"), message(3, 5'000'000'000, "FOLLOW"),
                                     message(5, 0, "JACKPOT")});
  deliver("getMessages", answer);

  EXPECT_EQ(events.events(), std::vector<std::string>{"updateFriendFeeds"});
  ASSERT_TRUE(hub.friendFeeds());
  const FeedList& feed = *hub.friendFeeds();
  ASSERT_EQ(feed.size(), 3u);
  EXPECT_EQ(feed[0]->id, 9);
  EXPECT_EQ(feed[1]->id, 3);
  EXPECT_EQ(feed[2]->id, 5);
  const FeedEntry& second = *feed[1];
  EXPECT_EQ(second.ago, 5'000'000'000.0);
  EXPECT_EQ(second.refUserId, 1003);
  EXPECT_EQ(second.refName, "Sender 3");
  EXPECT_EQ(second.refAvatar, "http://pictures.example/s3.jpg");
  EXPECT_EQ(second.code, "FOLLOW");
  // The payload is JSON inside a string, and the feed must keep it as that text, character for
  // character.
  EXPECT_EQ(second.data, R"({"chips":5000,"canSend":true})");

  // Keeping the first feed alive also makes the pointer comparison below reliable, since a new
  // list cannot reuse its address.
  const auto first = hub.friendFeeds();
  net::TypedObject empty = success();
  empty.putObjectArray("messages", {});
  deliver("getMessages", empty);
  EXPECT_NE(hub.friendFeeds(), first);
  EXPECT_TRUE(hub.friendFeeds()->empty());
}

TEST_F(SocialCommandsTest, TheStoreKeepsTheServersOrder) {
  const auto product = [](const char* id, double price) {
    net::TypedObject p;
    p.putString("pId", id)
        .putString("pName", std::string("Pack ") + id)
        .putString("picList", std::string("pic-") + id)
        .putDouble("cPrice", price)
        .putString("cSymbol", "$")
        .putString("cCode", "USD");
    return p;
  };
  net::TypedObject answer = success();
  answer.putObjectArray("products", {product("chips.large", 19.99), product("chips.small", 0.99)});
  deliver("getStore", answer);

  EXPECT_EQ(events.events(), std::vector<std::string>{"updateStoreData"});
  ASSERT_TRUE(hub.storeData());
  const ProductList& products = *hub.storeData();
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0].pId, "chips.large");
  EXPECT_EQ(products[1].pId, "chips.small");
  EXPECT_EQ(products[1].pName, "Pack chips.small");
  EXPECT_EQ(products[1].picList, "pic-chips.small");
  // Exact equality is intended: the price has to stay a double all the way, as a detour through a
  // float would change 0.99.
  EXPECT_EQ(products[1].cPrice, 0.99);
  EXPECT_EQ(products[1].cSymbol, "$");
  EXPECT_EQ(products[1].cCode, "USD");
}

// Runs with the flag both false and true, so a constant or inverted `canSend` fails one of the
// two.
class ProfileAnswer : public SocialCommandsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProfileAnswer, CanSendIsTheServersMaySendAGiftFlag) {
  net::TypedObject gameInfo;
  gameInfo.putLong("chips", 123'456'789'012)
      .putLong("biggestWon", 40'000)
      .putInt("jackpots", 2)
      .putBool("sendGift", GetParam());
  net::TypedObject userInfo;
  userInfo.putString("displayName", "Bob").putString("avatar", "http://pictures.example/b.jpg");
  net::TypedObject answer = success();
  answer.putObject("gameInfo", gameInfo).putObject("userInfo", userInfo);
  deliver("getProfile", answer);

  EXPECT_EQ(events.events(), std::vector<std::string>{"updatePlayerProfile"});
  ASSERT_TRUE(hub.playerProfile());
  const PlayerProfile& profile = *hub.playerProfile();
  EXPECT_EQ(profile.canSend, GetParam());
  EXPECT_EQ(profile.chips, 123'456'789'012.0);
  EXPECT_EQ(profile.biggestWon, 40'000.0);
  EXPECT_EQ(profile.jackpots, 2);
  EXPECT_EQ(profile.displayName, "Bob");
  EXPECT_EQ(profile.avatar, "http://pictures.example/b.jpg");
  // The answer carries no player id, so the decoder has nothing to put here and must leave the
  // field empty.
  EXPECT_TRUE(profile.uid.empty()) << "the profile window stores the id it asked for";
}

INSTANTIATE_TEST_SUITE_P(SocialCommands, ProfileAnswer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "mayGive" : "mayNotGive"; });

// Covers the commands whose refusal the player gets to see. Refusals of acceptGift and
// refreshProfile stay silent and are tested in SilentAnswer.
class RefusedAnswer : public SocialCommandsTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedAnswer, AlertsWithTheServersMessageAndLeavesTheHubAsItWas) {
  deliver(frames::buddyListInit({buddy("10", true, 10)}));
  const auto friends = hub.friendList();
  const auto feeds = std::make_shared<FeedList>();
  // The hub gets known objects for feed, profile and store, so the pointer comparisons at the end
  // notice both a replacement and a reset to null.
  hub.setFriendFeeds(feeds);
  const auto profile = std::make_shared<PlayerProfile>();
  hub.setPlayerProfile(profile);
  const auto store = std::make_shared<ProductList>();
  hub.setStoreData(store);
  events.clear();

  // The text contains the command, so each case expects its own message and a fixed client-side
  // wording could not pass.
  const std::string message = std::string("No way to ") + GetParam() + " now";
  deliver(GetParam(), refusal(message));
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{message});
  EXPECT_TRUE(events.events().empty());
  EXPECT_EQ(hub.friendList(), friends);
  EXPECT_EQ(hub.friendFeeds(), feeds);
  EXPECT_EQ(hub.playerProfile(), profile);
  EXPECT_EQ(hub.storeData(), store);
}

INSTANTIATE_TEST_SUITE_P(SocialCommands, RefusedAnswer,
                         ::testing::Values("getMessages", "deleteMessage", "sendGift", "addFriend",
                                           "removeFriend", "getProfile", "changeProfile",
                                           "getStore"),
                         [](const auto& info) { return std::string(info.param); });

struct SilentCase {
  // Kept apart from the command because acceptGift occurs twice, refused and accepted, and
  // generated test names must be unique.
  const char* name;
  const char* command;
  net::TypedObject answer;
};

class SilentAnswer : public SocialCommandsTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentAnswer, ShowsAndAnnouncesNothing) {
  deliver(GetParam().command, GetParam().answer);
  EXPECT_TRUE(GameHarness::alerts().empty());
  EXPECT_TRUE(events.events().empty());
}

// Two refusals that must not alert, and four successes that must not announce: a deleted message,
// for instance, brings no new feed by itself.
INSTANTIATE_TEST_SUITE_P(
    SocialCommands, SilentAnswer,
    ::testing::Values(SilentCase{"refusedAcceptGift", "acceptGift", refusal("Gift not found")},
                      SilentCase{"refusedRefreshProfile", "refreshProfile", refusal("Not now")},
                      SilentCase{"acceptGift", "acceptGift", success()},
                      SilentCase{"sendGift", "sendGift", success()},
                      SilentCase{"deleteMessage", "deleteMessage", success()},
                      SilentCase{"changeProfile", "changeProfile", success()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quintara::game::testing
