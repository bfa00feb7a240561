/*
 * Calls the social commands by name through a registry and checks both the answer and what the
 * call left behind in accounts, ledger, feed and store tables. Each test gets its own migrated
 * scratch database with two guests, Ann and Bob, holding 1000 chips each. A step names its caller
 * through run, and results are read back through getMessages and getProfile or straight from the
 * stores. Time stands still unless a test advances the context's clock, which is also passed to
 * Feed and Ledger, so daily limits and ages come out exact.
 */
#include "server/social/SocialCommands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/core/ServerConfig.h"
#include "server/social/Feed.h"
#include "server/social/StoreCatalogue.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Migrations.h"
#include "tests/server/social/FakeCommandContext.h"
#include "tests/server/support/ScratchDatabase.h"

namespace quintara::server {
namespace {

using net::TypedObject;
using Mark = std::pair<std::int64_t, std::string>;

// The fake clock starts at 22:13:20 UTC, so adding this lands at the same time on the next UTC
// day, while the steps of seconds used below stay within the first day.
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// Unlike the 1000 starting chips, so a balance of 3500 shows one gift credited on top of the
// start, and 1000 shows none.
constexpr std::int64_t kGift = 2500;
// The picture server given to the settings. Accepted stock avatars are stored under this address
// whatever host the request named.
const std::string kPictures = "http://127.0.0.1:8080";

class SocialCommandsTest : public ::testing::Test {
 protected:
  SocialCommandsTest() : db_(scratch_.location()), ctx_(db_) {
    // The tables must exist before guest() creates the accounts, so the migration runs first.
    migrate(db_);
    registerSocialCommands(registry_, SocialSettings{kGift, {kPictures}, 100});
    ann_ = guest("ann-device", "Ann");
    bob_ = guest("bob-device", "Bob");
  }

  // Accounts are looked up by device, so a test needs a new device string for each new player;
  // display names may repeat, as the four senders in the gift limit test do.
  std::int64_t guest(const std::string& device, const std::string& name) {
    return AccountStore(db_)
        .findOrCreateGuest(device, NewAccount{.displayName = name}, 1000, ctx_.now)
        .account.id;
  }

  // Leaves ctx_.user set to the caller, and the marks of earlier calls stay in ctx_. A handler
  // that gives no answer fails the check and yields an empty object, so the test goes on to its
  // own checks.
  TypedObject run(std::int64_t as, const std::string& command, TypedObject params = {}) {
    ctx_.user = as;
    const CommandHandler* handler = registry_.find(command);
    EXPECT_NE(handler, nullptr) << command;
    const auto answer = (*handler)(ctx_, params);
    EXPECT_TRUE(answer.has_value()) << command;
    return answer.value_or(TypedObject{});
  }

  static TypedObject withText(const std::string& key, const std::string& value) {
    TypedObject params;
    params.putString(key, value);
    return params;
  }
  static TypedObject withId(std::int32_t id) {
    TypedObject params;
    params.putInt("id", id);
    return params;
  }
  // An empty result covers success and also an answer with no "success" field, because an empty
  // optional differs from false. Use succeeded to prove success. A refusal without a text gives a
  // placeholder that matches no expected message.
  static std::string error(const TypedObject& answer) {
    if (answer.getBool("success") != false) {
      return "";
    }
    const std::string* message = answer.getString("errorMessage");
    return message == nullptr ? "(no errorMessage)" : *message;
  }
  // A missing "success" field compares unequal to true and so counts as not succeeded.
  static bool succeeded(const TypedObject& answer) { return answer.getBool("success") == true; }

  // Goes through the getMessages command, so it also switches ctx_.user to the reader. The list is
  // returned by value because the pointer refers to the local answer.
  net::ObjectArray feedOf(std::int64_t user) {
    const TypedObject answer = run(user, "getMessages");
    EXPECT_TRUE(succeeded(answer));
    const net::ObjectArray* messages = answer.getObjectArray("messages");
    return messages == nullptr ? net::ObjectArray{} : *messages;
  }
  // Keeps the feed's order, so comparing the result with a list checks the order as well as the
  // content.
  static std::vector<std::string> codes(const net::ObjectArray& feed) {
    std::vector<std::string> list;
    for (const TypedObject& m : feed) {
      list.push_back(*m.getString("code"));
    }
    return list;
  }
  // The entry carries its data as JSON text within a string field. Parsing throws on malformed
  // text, which fails the test.
  static nlohmann::json dataOf(const TypedObject& message) {
    return nlohmann::json::parse(*message.getString("data"));
  }
  // Reads the stored balance, not a number from an answer, so it shows what a command really
  // changed.
  std::int64_t chips(std::int64_t user) { return Ledger(db_).balance(user); }

  // The order of these members matters: the database opens the scratch location and the context
  // refers to the database, so each must be built after the one it uses and destroyed before it.
  testing::ScratchDatabase scratch_;
  Database db_;
  testing::FakeCommandContext ctx_;
  CommandRegistry registry_;
  std::int64_t ann_ = 0;
  std::int64_t bob_ = 0;
};

// Follows one gift from sending to acceptance: the chips reach Bob when he accepts, a second
// acceptance changes nothing, and the daily limit ends with the UTC day.
TEST_F(SocialCommandsTest, AGiftGoesOncePerDayAndIsCreditedOnceWhenAccepted) {
  const std::string bob = std::to_string(bob_);
  ASSERT_TRUE(succeeded(run(ann_, "sendGift", withText("friendId", bob))));
  EXPECT_EQ(error(run(ann_, "sendGift", withText("friendId", bob))),
            "You already sent a gift to this player today");

  const net::ObjectArray feed = feedOf(bob_);
  ASSERT_EQ(codes(feed), std::vector<std::string>{"SG"});
  EXPECT_EQ(feed[0].getInt("refUserId"), ann_);
  EXPECT_EQ(*feed[0].getString("refName"), "Ann");
  // canSend tells the reader whether he can send a gift to the player the entry is about. Bob has
  // sent Ann nothing yet, so it is true.
  EXPECT_EQ(dataOf(feed[0]), (nlohmann::json{{"chips", kGift}, {"canSend", true}}));
  const std::int32_t giftId = *feed[0].getInt("id");

  // Ann sent this gift, but it lies in Bob's feed. She gets the same answer as for an id that does
  // not exist.
  EXPECT_EQ(error(run(ann_, "acceptGift", withId(giftId))), "Gift not found");
  ctx_.clearMarks();
  ASSERT_TRUE(succeeded(run(bob_, "acceptGift", withId(giftId))));
  EXPECT_EQ(chips(bob_), 1000 + kGift);
  EXPECT_EQ(chips(ann_), 1000);
  // Comparing the whole list shows that the receiver's game variable is marked once and that
  // nothing is marked for the sender.
  EXPECT_EQ(ctx_.variables, (std::vector<Mark>{{bob_, "gameInfo"}}));
  const auto history = Ledger(db_).history(bob_, 1);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].reason, "gift.accept");
  EXPECT_EQ(history[0].delta, kGift);

  // Cleared so that the empty list below speaks for the refused second acceptance alone.
  ctx_.clearMarks();
  EXPECT_EQ(error(run(bob_, "acceptGift", withId(giftId))), "Gift already accepted");
  EXPECT_EQ(chips(bob_), 1000 + kGift);
  EXPECT_TRUE(ctx_.variables.empty());
  EXPECT_TRUE(Ledger(db_).audit().empty());

  // Bob may still send one back; Ann may send again the next UTC day.
  ASSERT_TRUE(succeeded(run(bob_, "sendGift", withText("friendId", std::to_string(ann_)))));
  // The flag is worked out at each reading: the same entry turns false once Bob has sent his gift
  // and true again a day later.
  EXPECT_EQ(dataOf(feedOf(bob_)[0])["canSend"], false);
  ctx_.now += kDayMs;
  EXPECT_EQ(dataOf(feedOf(bob_)[0])["canSend"], true);
  EXPECT_TRUE(succeeded(run(ann_, "sendGift", withText("friendId", bob))));
}

// The limit belongs to a pair of sender and receiver. Ann may give to Bob and to Carol on one day,
// but not twice to Carol, and Bob's gift to Carol does not count against hers.
TEST_F(SocialCommandsTest, TheDailyGiftIsCountedPerReceiverAndCostsTheSenderNothing) {
  const std::int64_t carol = guest("carol-device", "Carol");
  ASSERT_TRUE(succeeded(run(ann_, "sendGift", withText("friendId", std::to_string(bob_)))));
  ASSERT_TRUE(succeeded(run(ann_, "sendGift", withText("friendId", std::to_string(carol)))));
  EXPECT_EQ(error(run(ann_, "sendGift", withText("friendId", std::to_string(carol)))),
            "You already sent a gift to this player today");
  // Bob's own gift to Carol is his, not Ann's.
  ASSERT_TRUE(succeeded(run(bob_, "sendGift", withText("friendId", std::to_string(carol)))));
  // Two gifts of 2500 would not fit into 1000 chips, so sending can neither take them from the
  // sender nor require her to have them.
  EXPECT_EQ(chips(ann_), 1000);
  EXPECT_EQ(codes(feedOf(carol)), (std::vector<std::string>{"SG", "SG"}));
}

// The limit is 3 * 2500 = 7500 chips a day for one receiver. Three gifts fill it exactly, and a
// fourth would make 10000. None of them is accepted here, so it is the sending that counts.
TEST_F(SocialCommandsTest, APlayerIsSentAtMostTheDailyGiftChipsOfTheSettings) {
  // A second registry carries the limited settings but works on the fixture's context and
  // database, so feedOf, which uses the first registry, still sees these gifts.
  CommandRegistry capped;
  registerSocialCommands(
      capped, SocialSettings::fromConfig(
                  ServerConfig::fromJson(
                      {{"social", {{"giftChips", kGift}, {"receivedGiftChipsPerDay", 3 * kGift}}},
                       {"pictureServers", {kPictures}}},
                      {}),
                  8080));
  // Like run, but for the capped registry and without its checks; a missing answer becomes an
  // empty object, which succeeded rejects.
  const auto runCapped = [&](std::int64_t as, const std::string& command, TypedObject params) {
    ctx_.user = as;
    return (*capped.find(command))(ctx_, params).value_or(TypedObject{});
  };
  const std::string bob = std::to_string(bob_);
  std::vector<std::int64_t> senders;
  for (int i = 0; i < 4; ++i) {
    senders.push_back(guest("sender-" + std::to_string(i), "Sender"));
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(succeeded(runCapped(senders[i], "sendGift", withText("friendId", bob)))) << i;
  }
  const auto ledgerRows = [&] {
    auto q = db_.query("SELECT COUNT(*) FROM ledger");
    return q.next() ? q.int64(0) : -1;
  };
  // Counted after the three accepted sends, so the comparison below covers the refused one alone.
  const std::int64_t rowsBefore = ledgerRows();
  EXPECT_EQ(error(runCapped(senders[3], "sendGift", withText("friendId", bob))),
            "This player cannot receive more gifts today");
  EXPECT_EQ(codes(feedOf(bob_)), (std::vector<std::string>{"SG", "SG", "SG"}));
  EXPECT_EQ(ledgerRows(), rowsBefore);
  // The profile tells the fourth sender as much; the three others had sent theirs anyway.
  const TypedObject profile = runCapped(senders[3], "getProfile", withText("playerId", bob));
  // This sender has given Bob nothing today, so the false comes from Bob's full allowance and not
  // from the limit of one gift per pair.
  EXPECT_EQ(profile.getObject("gameInfo")->getBool("sendGift"), false);
  // Another player still receives; Bob again the next UTC day.
  EXPECT_TRUE(
      succeeded(runCapped(senders[3], "sendGift", withText("friendId", std::to_string(ann_)))));
  // A new UTC day empties the allowance, although the three earlier gifts are still waiting
  // unaccepted.
  ctx_.now += kDayMs;
  EXPECT_TRUE(succeeded(runCapped(senders[3], "sendGift", withText("friendId", bob))));
}

TEST_F(SocialCommandsTest, GiftsToNobodyOrToYourselfAreRefused) {
  // Bob's real id, but as an integer. The command wants text, so a field of the wrong type is
  // treated as missing.
  TypedObject numeric;
  numeric.putInt("friendId", static_cast<std::int32_t>(bob_));
  // The id must be plain digits: an empty text, letters, a minus sign or a trailing space get the
  // same answer as a well-formed id nobody has. The sender's own id is refused with its own
  // message.
  const struct {
    TypedObject params;
    const char* message;
  } cases[] = {
      {TypedObject{}, "Missing friendId"},
      {numeric, "Missing friendId"},
      {withText("friendId", ""), "Player not found"},
      {withText("friendId", "bob"), "Player not found"},
      {withText("friendId", "-" + std::to_string(bob_)), "Player not found"},
      {withText("friendId", std::to_string(bob_) + " "), "Player not found"},
      {withText("friendId", "999999"), "Player not found"},
      {withText("friendId", std::to_string(ann_)), "You cannot send a gift to yourself"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error(run(ann_, "sendGift", c.params)), c.message) << c.params.debugString();
  }
  // Checked after all the cases, so a single entry written by any refused request would show up
  // here.
  EXPECT_TRUE(feedOf(ann_).empty());
  EXPECT_TRUE(feedOf(bob_).empty());
}

TEST_F(SocialCommandsTest, AcceptGiftOnlyTakesTheReceiversOwnGiftEntries) {
  // Puts an entry of another kind into Ann's own feed. Owning the entry is not enough for
  // acceptGift; it must be a gift too.
  Feed(db_, ctx_.now).jackpotWon(ann_, 2, 1500000);
  const std::int32_t jackpotEntry = *feedOf(ann_)[0].getInt("id");
  EXPECT_EQ(error(run(ann_, "acceptGift", withId(jackpotEntry))), "Gift not found");
  EXPECT_EQ(error(run(ann_, "acceptGift", withId(9999))), "Gift not found");
  EXPECT_EQ(error(run(ann_, "acceptGift")), "Missing id");

  ASSERT_TRUE(succeeded(run(bob_, "sendGift", withText("friendId", std::to_string(ann_)))));
  const std::int32_t giftId = *feedOf(ann_)[0].getInt("id");
  // Deleting a gift before accepting it gives it up: the id is gone and Ann's balance stays at
  // 1000.
  ASSERT_TRUE(succeeded(run(ann_, "deleteMessage", withId(giftId))));
  EXPECT_EQ(error(run(ann_, "acceptGift", withId(giftId))), "Gift not found");
  EXPECT_EQ(chips(ann_), 1000);
}

// Timeline in seconds: the first play at 0, the jackpot and both follows at 90.5, five in a row at
// 91.5, the reading at 101.5.
TEST_F(SocialCommandsTest, TheFeedIsNewestFirstWithAgesAndTheCurrentNames) {
  Feed(db_, ctx_.now).add(ann_, bob_, feed::kFirstPlay, R"({"slotsId":2})");
  ctx_.now += 90'500;
  // Since nobody follows Bob, this reaches his own feed but not Ann's, and following him
  // afterwards does not bring it to her.
  Feed(db_, ctx_.now).jackpotWon(bob_, 3, 777);  // nobody follows Bob yet
  // Ann follows first, so Bob gets "AF". When Bob follows back the two are mutual, so Ann gets
  // "AB" instead.
  run(ann_, "addFriend", withText("friendId", std::to_string(bob_)));
  run(bob_, "addFriend", withText("friendId", std::to_string(ann_)));
  ctx_.now += 1'000;
  Feed(db_, ctx_.now).fiveInARow(ann_, 1, 4);  // Bob follows Ann now
  // The name and picture change after the entries were written. The feed must show the new ones,
  // so they are looked up when it is read.
  AccountStore(db_).setProfile(bob_, "Bobby", kPictures + "/TallisService/images/ava4.jpg");
  ctx_.now += 10'000;

  const net::ObjectArray feed = feedOf(ann_);
  ASSERT_EQ(codes(feed), (std::vector<std::string>{"S5", "AB", "FP"}));
  EXPECT_EQ(feed[0].getLong("ago"), 10);
  EXPECT_EQ(dataOf(feed[0]), (nlohmann::json{{"slotsId", 1}, {"icon", 4}}));
  EXPECT_EQ(feed[0].getInt("refUserId"), ann_);
  EXPECT_EQ(feed[1].getLong("ago"), 11);
  EXPECT_EQ(feed[1].getInt("refUserId"), bob_);
  EXPECT_EQ(*feed[1].getString("refName"), "Bobby");
  EXPECT_EQ(*feed[1].getString("refAvatar"), kPictures + "/TallisService/images/ava4.jpg");
  // 101.5 seconds have passed; ages are cut to whole seconds, not rounded up.
  EXPECT_EQ(feed[2].getLong("ago"), 101);

  const net::ObjectArray bobs = feedOf(bob_);
  // "AF" and "WJ" carry the same clock value. The one added later comes first, so order within one
  // millisecond matters as well.
  ASSERT_EQ(codes(bobs), (std::vector<std::string>{"S5", "AF", "WJ"}));
  EXPECT_EQ(bobs[0].getInt("refUserId"), ann_);
  EXPECT_EQ(dataOf(bobs[2]), (nlohmann::json{{"jackpot", 777}, {"slotsId", 3}}));
}

// Another player's entry is reported as not found and stays in place. After its owner deletes it,
// a second delete gets that same answer. An id sent as text counts as missing.
TEST_F(SocialCommandsTest, DeletingRemovesOnlyYourOwnEntryOnce) {
  Feed(db_, ctx_.now).firstPlay(ann_, 1);
  const std::int32_t id = *feedOf(ann_)[0].getInt("id");
  EXPECT_EQ(error(run(bob_, "deleteMessage", withId(id))), "Message not found");
  EXPECT_EQ(feedOf(ann_).size(), 1u);
  EXPECT_TRUE(succeeded(run(ann_, "deleteMessage", withId(id))));
  EXPECT_TRUE(feedOf(ann_).empty());
  EXPECT_EQ(error(run(ann_, "deleteMessage", withId(id))), "Message not found");
  EXPECT_EQ(error(run(ann_, "deleteMessage", withText("id", "1"))), "Missing id");
}

// Checks both sides of a follow: the mark for the follower's buddy list, with its flag telling
// adding from removing, and the entry in the followed player's feed.
TEST_F(SocialCommandsTest, FollowingChangesTheBuddyListAndTellsTheFollowedPlayer) {
  const std::string ann = std::to_string(ann_);
  const std::string bob = std::to_string(bob_);
  ASSERT_TRUE(succeeded(run(ann_, "addFriend", withText("friendId", bob))));
  EXPECT_EQ(ctx_.buddyChanges,
            (std::vector<std::tuple<std::int64_t, std::int64_t, bool>>{{ann_, bob_, false}}));
  EXPECT_EQ(codes(feedOf(bob_)), std::vector<std::string>{"AF"});
  // A repeated follow is refused with a message, not accepted silently.
  EXPECT_EQ(error(run(ann_, "addFriend", withText("friendId", bob))),
            "You already follow this player");

  ASSERT_TRUE(succeeded(run(bob_, "addFriend", withText("friendId", ann))));
  EXPECT_EQ(codes(feedOf(ann_)), std::vector<std::string>{"AB"});

  ctx_.clearMarks();
  ASSERT_TRUE(succeeded(run(ann_, "removeFriend", withText("friendId", bob))));
  EXPECT_EQ(ctx_.buddyChanges,
            (std::vector<std::tuple<std::int64_t, std::int64_t, bool>>{{ann_, bob_, true}}));
  EXPECT_EQ(error(run(ann_, "removeFriend", withText("friendId", bob))),
            "You do not follow this player");

  // Following again makes them friends both ways ("AB"); repeating it announces nothing new.
  ASSERT_TRUE(succeeded(run(ann_, "addFriend", withText("friendId", bob))));
  // Bob still follows Ann, so her return makes the follow mutual and adds "AB" above the old "AF".
  // Unfollowing removed neither entry.
  EXPECT_EQ(codes(feedOf(bob_)), (std::vector<std::string>{"AB", "AF"}));
  ASSERT_TRUE(succeeded(run(ann_, "removeFriend", withText("friendId", bob))));
  ASSERT_TRUE(succeeded(run(ann_, "addFriend", withText("friendId", bob))));
  // One more round of unfollowing and following leaves the feed as it was, so toggling a follow
  // cannot fill the other player's feed.
  EXPECT_EQ(codes(feedOf(bob_)), (std::vector<std::string>{"AB", "AF"}));
}

TEST_F(SocialCommandsTest, FollowRequestsNamingNobodyChangeNothing) {
  // Both commands must check the id in the same way and leave no buddy mark when they refuse.
  for (const char* command : {"addFriend", "removeFriend"}) {
    ctx_.clearMarks();
    EXPECT_EQ(error(run(ann_, command)), "Missing friendId") << command;
    EXPECT_EQ(error(run(ann_, command, withText("friendId", "4242"))), "Player not found")
        << command;
    EXPECT_TRUE(ctx_.buddyChanges.empty()) << command;
  }
  // Ann's id belongs to a real player, so this passes the lookup and is stopped by a separate
  // check.
  EXPECT_EQ(error(run(ann_, "addFriend", withText("friendId", std::to_string(ann_)))),
            "You cannot follow yourself");
  EXPECT_TRUE(ctx_.buddyChanges.empty());
  EXPECT_TRUE(feedOf(ann_).empty());
}

// Bob is given values that differ from a new account's, so the profile must come from his stored
// data and not from defaults.
TEST_F(SocialCommandsTest, AProfileShowsTheOtherPlayersCountersAndWhetherAGiftCanGo) {
  // These two calls update counters without paying anything out: the expected balance is 1000 +
  // 300 = 1300, with no trace of the 4200.
  AccountStore(db_).recordWin(bob_, 4200);
  AccountStore(db_).countJackpot(bob_);
  Ledger(db_).move(bob_, 300, "test", "", ctx_.now);

  TypedObject answer = run(ann_, "getProfile", withText("playerId", std::to_string(bob_)));
  ASSERT_TRUE(succeeded(answer)) << error(answer);
  // Both pointers refer to data held by answer, so do not use them once answer is assigned again
  // below; the later checks look the object up anew.
  const TypedObject* gameInfo = answer.getObject("gameInfo");
  const TypedObject* userInfo = answer.getObject("userInfo");
  ASSERT_NE(gameInfo, nullptr);
  ASSERT_NE(userInfo, nullptr);
  EXPECT_EQ(gameInfo->getLong("chips"), 1300);
  EXPECT_EQ(gameInfo->getLong("biggestWon"), 4200);
  EXPECT_EQ(gameInfo->getInt("jackpots"), 1);
  EXPECT_EQ(gameInfo->getBool("sendGift"), true);
  EXPECT_EQ(*userInfo->getString("displayName"), "Bob");
  // A guest who has never chosen a picture has an empty avatar, not a missing field.
  EXPECT_EQ(*userInfo->getString("avatar"), "");

  run(ann_, "sendGift", withText("friendId", std::to_string(bob_)));
  answer = run(ann_, "getProfile", withText("playerId", std::to_string(bob_)));
  // The flag depends on who asks: Ann has used today's gift to Bob. On her own profile it is false
  // as well, since nobody can send a gift to themselves.
  EXPECT_EQ(answer.getObject("gameInfo")->getBool("sendGift"), false);
  answer = run(ann_, "getProfile", withText("playerId", std::to_string(ann_)));
  EXPECT_EQ(answer.getObject("gameInfo")->getBool("sendGift"), false);

  EXPECT_EQ(error(run(ann_, "getProfile", withText("playerId", "31337"))), "Player not found");
  EXPECT_EQ(error(run(ann_, "getProfile")), "Missing playerId");
}

// The limit counts characters, not bytes: 24 accented letters take 48 bytes and pass, while 25 of
// them are refused just like 25 plain ones. Blank names, control characters such as a tab, and
// broken UTF-8 (a lead byte with nothing after it) get the same message.
TEST_F(SocialCommandsTest, DisplayNamesOfOneToTwentyFourCharactersAreKept) {
  const std::string avatar = kPictures + "/TallisService/images/ava2.jpg";
  std::string accented;
  for (int i = 0; i < 24; ++i) {
    accented += "\xC3\xA9";  // é: two bytes, one character
  }
  const struct {
    std::string name;
    bool accepted;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"Z", true},
      {std::string(24, 'x'), true},
      {std::string(25, 'x'), false},
      {accented, true},
      {accented + "\xC3\xA9", false},
      {"Tab\there", false},
      {"bad\xC3", false},
  };
  for (const auto& c : cases) {
    TypedObject params;
    params.putString("avatar", avatar);
    params.putString("displayName", c.name);
    ctx_.clearMarks();
    const TypedObject answer = run(ann_, "changeProfile", params);
    const Account account = *AccountStore(db_).find(ann_);
    if (c.accepted) {
      EXPECT_TRUE(succeeded(answer)) << c.name << ": " << error(answer);
      EXPECT_EQ(account.displayName, c.name);
      EXPECT_EQ(account.avatar, avatar);
      // Each accepted name differs from the one stored before it, so exactly one mark is due each
      // time; an unchanged profile would leave none.
      EXPECT_EQ(ctx_.variables, (std::vector<Mark>{{ann_, "userInfo"}})) << c.name;
    } else {
      EXPECT_EQ(error(answer), "Display name must be 1 to 24 characters") << c.name;
      EXPECT_NE(account.displayName, c.name);
      EXPECT_TRUE(ctx_.variables.empty()) << c.name;
    }
  }
}

// An avatar is either one of the stock pictures 1 to 6, from any well-formed web origin, or the
// caller's own social picture on the picture server. Whatever is accepted is stored under the
// server's own picture address.
TEST_F(SocialCommandsTest, AvatarsAreStockPicturesOrThePlayersOwnSocialPicture) {
  // Carol signs up through a social account, whose id is part of her picture's address. Ann is a
  // guest, so the same address is refused for her.
  const std::int64_t carol =
      AccountStore(db_)
          .findOrCreateSocial("100000000000007", NewAccount{.displayName = "Carol"}, 1000, ctx_.now)
          .account.id;
  const std::string stock = kPictures + "/TallisService/images/ava";
  const std::string path = "/TallisService/images/ava";
  const std::string social = kPictures + "/100000000000007/picture?type=";
  // For stock pictures the path must match exactly, with no query or fragment, and what stands
  // before it must be just http or https, a host and an optional port. User names, extra path
  // parts, spaces, an empty port and an unclosed bracket are refused, as are ports 0 and 65536,
  // which lie just outside the valid range.
  const struct {
    std::int64_t player;
    std::string avatar;
    std::optional<std::string> kept;  // nothing: refused
  } cases[] = {
      {ann_, stock + "1.jpg", stock + "1.jpg"},
      {ann_, stock + "6.jpg", stock + "6.jpg"},
      // A stock picture from any web origin is kept on this server's picture address, so other
      // players' clients never load from a host a player chose.
      {ann_, "http://evil.example" + path + "1.jpg", stock + "1.jpg"},
      {ann_, "https://10.0.2.2:8443" + path + "4.jpg", stock + "4.jpg"},
      {ann_, "http://[::1]:8080" + path + "2.jpg", stock + "2.jpg"},
      {ann_, "http://game-pictures.lan" + path + "5.jpg", stock + "5.jpg"},
      {ann_, stock + "0.jpg", std::nullopt},
      {ann_, stock + "7.jpg", std::nullopt},
      {ann_, stock + "11.jpg", std::nullopt},
      {ann_, stock + "1.jpg?x=1", std::nullopt},
      {ann_, stock + "1.jpg#top", std::nullopt},
      {ann_, stock + "1.png", std::nullopt},
      {ann_, "ftp://evil.example" + path + "1.jpg", std::nullopt},
      {ann_, "javascript:alert(1)//" + path + "1.jpg", std::nullopt},
      {ann_, "//evil.example" + path + "1.jpg", std::nullopt},
      {ann_, path + "1.jpg", std::nullopt},
      {ann_, "http://" + path + "1.jpg", std::nullopt},
      {ann_, "http://user@evil.example" + path + "1.jpg", std::nullopt},
      {ann_, "http://evil.example/more" + path + "1.jpg", std::nullopt},
      {ann_, "http://evil.example?q=" + path + "1.jpg", std::nullopt},
      {ann_, "http://ev il.example" + path + "1.jpg", std::nullopt},
      {ann_, "http://evil.example:" + path + "1.jpg", std::nullopt},
      {ann_, "http://evil.example:0" + path + "1.jpg", std::nullopt},
      {ann_, "http://evil.example:65536" + path + "1.jpg", std::nullopt},
      {ann_, "http://[::1" + path + "1.jpg", std::nullopt},
      {ann_, "", std::nullopt},
      {ann_, social + "large", std::nullopt},
      {carol, social + "square", social + "square"},
      {carol, social + "large", social + "large"},
      {carol, social + "huge", std::nullopt},
      {carol, kPictures + "/100000000000008/picture?type=square", std::nullopt},
      // Social pictures stay on the picture servers.
      {carol, "http://evil.example/100000000000007/picture?type=square", std::nullopt},
      {carol, stock + "3.jpg", stock + "3.jpg"},
  };
  for (const auto& c : cases) {
    TypedObject params;
    params.putString("avatar", c.avatar);
    params.putString("displayName", "Player");
    // The players keep their avatars from case to case, so a refusal is compared with what the
    // last accepted case left, not with an empty value.
    const std::string before = AccountStore(db_).find(c.player)->avatar;
    const TypedObject answer = run(c.player, "changeProfile", params);
    if (c.kept) {
      EXPECT_TRUE(succeeded(answer)) << c.avatar << ": " << error(answer);
      EXPECT_EQ(AccountStore(db_).find(c.player)->avatar, *c.kept) << c.avatar;
    } else {
      EXPECT_EQ(error(answer), "Avatar must be a stock picture or your own social-network picture")
          << c.avatar;
      EXPECT_EQ(AccountStore(db_).find(c.player)->avatar, before) << c.avatar;
    }
  }
  // Both fields are required; a change of the avatar alone is refused.
  EXPECT_EQ(error(run(ann_, "changeProfile", withText("avatar", stock + "1.jpg"))),
            "Missing avatar or displayName");
}

// The address must be rewritten before it is compared with the stored one; otherwise naming
// another host would count as a change and push the profile again.
TEST_F(SocialCommandsTest, AStockPictureFromAnotherHostIsTheSameProfileAsOnThisOne) {
  TypedObject params;
  params.putString("avatar", kPictures + "/TallisService/images/ava2.jpg");
  params.putString("displayName", "Ann");
  ASSERT_TRUE(succeeded(run(ann_, "changeProfile", params)));
  ctx_.clearMarks();
  params = {};
  params.putString("avatar", "http://10.0.2.2:8080/TallisService/images/ava2.jpg");
  params.putString("displayName", "Ann");
  ASSERT_TRUE(succeeded(run(ann_, "changeProfile", params)));
  EXPECT_TRUE(ctx_.variables.empty()) << "nothing changed, so nothing is pushed";
  const TypedObject profile = run(bob_, "getProfile", withText("playerId", std::to_string(ann_)));
  EXPECT_EQ(*profile.getObject("userInfo")->getString("avatar"),
            kPictures + "/TallisService/images/ava2.jpg");
}

// The name is trimmed before it is stored and compared. The second identical request therefore
// equals the stored "Ann", despite its spaces, and marks nothing.
TEST_F(SocialCommandsTest, AnUnchangedProfilePushesNothing) {
  TypedObject params;
  params.putString("avatar", kPictures + "/TallisService/images/ava5.jpg");
  params.putString("displayName", "  Ann  ");
  ASSERT_TRUE(succeeded(run(ann_, "changeProfile", params)));
  EXPECT_EQ(AccountStore(db_).find(ann_)->displayName, "Ann");
  ctx_.clearMarks();
  ASSERT_TRUE(succeeded(run(ann_, "changeProfile", params)));
  EXPECT_TRUE(ctx_.variables.empty());
}

// The sort order of -1 is meant to place the new row ahead of the products already in the migrated
// database.
TEST_F(SocialCommandsTest, TheStoreListsTheProductsTableInItsOrder) {
  db_.execute(
      "INSERT INTO products (p_id, name, pic_list, price, symbol, currency_code, chips, "
      "sort_order) VALUES ('qx.test.first', 'Test Chips', 'pic0', 2.5, 'E', 'EUR', 10, -1)");
  const TypedObject answer = run(ann_, "getStore");
  ASSERT_TRUE(succeeded(answer));
  const net::ObjectArray& products = *answer.getObjectArray("products");
  // Comparing with the table's own count shows that no row is left out, without fixing how many
  // products a migration brings.
  auto count = db_.query("SELECT COUNT(*) FROM products");
  ASSERT_TRUE(count.next());
  ASSERT_EQ(static_cast<std::int64_t>(products.size()), count.int64(0));
  const TypedObject& first = products.front();
  EXPECT_EQ(*first.getString("pId"), "qx.test.first");
  EXPECT_EQ(*first.getString("pName"), "Test Chips");
  EXPECT_EQ(*first.getString("picList"), "pic0");
  EXPECT_EQ(first.getDouble("cPrice"), 2.5);
  EXPECT_EQ(*first.getString("cSymbol"), "E");
  EXPECT_EQ(*first.getString("cCode"), "EUR");
  // A client reads each price as a double, so every product must carry one in that form,
  // whole-number prices included.
  for (const TypedObject& product : products) {
    EXPECT_TRUE(product.getDouble("cPrice").has_value()) << product.debugString();
  }
}

// The list's own order decides: the dearer product stays first. Replacing also drops products
// missing from the new list, so the earlier ones can no longer be found.
TEST_F(SocialCommandsTest, TheSettingsCatalogueReplacesTheStoreInItsOrder) {
  const std::vector<Product> catalogue = {
      {"qx.test.big", "Big", "pic9", 9.5, "E", "EUR", 900},
      {"qx.test.small", "Small", "", 1, "$", "USD", 10},
  };
  StoreCatalogue(db_).replace(catalogue);
  const TypedObject answer = run(ann_, "getStore");
  ASSERT_TRUE(succeeded(answer));
  const net::ObjectArray& products = *answer.getObjectArray("products");
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(*products[0].getString("pId"), "qx.test.big");
  EXPECT_EQ(products[0].getDouble("cPrice"), 9.5);
  EXPECT_EQ(*products[0].getString("cCode"), "EUR");
  EXPECT_EQ(*products[1].getString("pId"), "qx.test.small");
  EXPECT_EQ(StoreCatalogue(db_).find("qx.test.big")->chips, 900);
  EXPECT_FALSE(StoreCatalogue(db_).find("qx.chips.50k")) << "no longer sold";
}

// The list comparison is ordered, so this also fixes that userInfo is marked before gameInfo.
TEST_F(SocialCommandsTest, RefreshProfileResendsBothUserVariables) {
  EXPECT_TRUE(succeeded(run(bob_, "refreshProfile")));
  EXPECT_EQ(ctx_.variables, (std::vector<Mark>{{bob_, "userInfo"}, {bob_, "gameInfo"}}));
}

// Bob must follow Ann first, because this entry goes to followers and, unlike five in a row, not
// to the player's own feed.
TEST_F(SocialCommandsTest, OutOfMoneyReachesFollowersOncePerDay) {
  run(bob_, "addFriend", withText("friendId", std::to_string(ann_)));
  Feed(db_, ctx_.now).outOfMoney(ann_);
  // One second later is still the same UTC day, so this second report adds nothing.
  Feed(db_, ctx_.now + 1000).outOfMoney(ann_);
  EXPECT_EQ(codes(feedOf(ann_)), std::vector<std::string>{"AF"});  // Bob's follow only
  const net::ObjectArray feed = feedOf(bob_);
  ASSERT_EQ(codes(feed), std::vector<std::string>{"OM"});
  // Here canSend tells Bob whether he can help Ann out with a gift today.
  EXPECT_EQ(dataOf(feed[0]), (nlohmann::json{{"canSend", true}}));

  ctx_.now += kDayMs;
  Feed(db_, ctx_.now).outOfMoney(ann_);
  EXPECT_EQ(codes(feedOf(bob_)), (std::vector<std::string>{"OM", "OM"}));
}

}  // namespace
}  // namespace quintara::server
