// A feed row with the real art: the text, width and extra display of every code, the row's height
// from its text, the controls' requests and marks, the delete event, and the profile opened from
// the picture with the gift sent there written back into the entry.
#include "game/view/friendFeedRow/FriendFeedRow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "game/view/window/UserProfileWindow.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "support/EventRecorder.h"
#include "support/WireFrames.h"
#include "tests/game/support/SocialViewFixture.h"

namespace quintara::game::testing {
namespace {

namespace frames = test::frames;

// The parts whose visibility depends on the entry. A part left out of this list would escape the
// set comparisons below. No case expects sendButton, so its place here checks that it stays
// hidden.
const char* const kExtras[] = {"followButton", "sendGiftButton", "sendBackButton", "acceptButton",
                               "sentStatus",   "doneStatus",     "slotIcon",       "sendButton"};

class FriendFeedRowTest : public SocialViewFixture {
 protected:
  // The row gets its data before it joins the stage. The entry is shared, so a test that keeps its
  // own pointer can see what the row writes into it.
  std::shared_ptr<FriendFeedRow> show(std::shared_ptr<FeedEntry> entry) {
    auto row = std::make_shared<FriendFeedRow>();
    row->setData(std::move(entry));
    harness.stage().addChildAt(row, 0);
    return row;
  }
  static runtime::Node& part(const FriendFeedRow& row, std::string_view name) {
    return *row.contentNode()->findPath(name);
  }
  // The cast is unchecked: the name has to be that of a text field.
  static runtime::TextField& text(const FriendFeedRow& row, std::string_view name) {
    return static_cast<runtime::TextField&>(part(row, name));
  }
  static std::set<std::string> shownExtras(const FriendFeedRow& row) {
    std::set<std::string> shown;
    for (const char* name : kExtras) {
      if (part(row, name).visible()) {
        shown.insert(name);
      }
    }
    return shown;
  }
  std::string sentText(const std::string& command, const char* key) {
    const net::TypedObject params = lastRequest(command);
    const std::string* value = params.getString(key);
    return value ? *value : std::string("<none>");
  }
};

// One entry and the look expected of it. The description is 654 wide where nothing but the slot
// icon, the follow button or no extra is shown, 568 with a single gift control or its mark, and
// 430 when a gift control or mark and the accept button share the row.
struct KindCase {
  const char* name;
  const char* code;
  const char* data;
  const char* html;
  double width;
  std::set<std::string> shown;
  // The sent mark's place depends on the code: 690 for OM and 548 for SG. Without a value the
  // place is not checked.
  std::optional<double> sentX = std::nullopt;
  // The slot icon's frame: a label, or a number when the label is empty.
  const char* iconLabel = "";
  int iconFrame = 0;
};

class FeedKind : public FriendFeedRowTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FeedKind, ShowsItsTextAtItsWidthWithItsExtraDisplay) {
  const KindCase& c = GetParam();
  // The entry is made without a name here, and the expected texts show the helper's default, Ada.
  const auto row = show(feed(17, c.code, c.data));
  const runtime::TextField& description = text(*row, "description");
  EXPECT_EQ(description.htmlText(), c.html);
  EXPECT_DOUBLE_EQ(description.boxWidth(), c.width);
  // Comparing whole sets also catches a part that is shown but should be hidden.
  EXPECT_EQ(shownExtras(*row), c.shown);
  EXPECT_TRUE(part(*row, "deleteButton").visible());
  if (c.sentX) {
    EXPECT_DOUBLE_EQ(part(*row, "sentStatus").x(), *c.sentX);
  }
  const auto& icon = static_cast<const runtime::Clip&>(part(*row, "slotIcon"));
  // Checked for each kind, even where the icon is hidden: the clip must rest on a frame and not
  // run through its animation.
  EXPECT_FALSE(icon.playing());
  // A label takes precedence over a number. With neither, as in the kinds without an icon, the
  // frame is not checked.
  if (*c.iconLabel != '\0') {
    EXPECT_EQ(icon.currentFrameLabel(), c.iconLabel);
  } else if (c.iconFrame > 0) {
    EXPECT_EQ(icon.currentFrame(), c.iconFrame);
  }
}

// The jackpot cases cover slotsId 1, 2 and 3, which read Commoner, Noble and Royal, and amounts
// with separators. Icon 3 of a five-in-a-row rests on frame 5. An OM entry whose data cannot be
// parsed looks like one with canSend false: the sent mark appears and no gift is offered. An
// unknown code gives an empty text at full width without extras, but the row can still be deleted.
INSTANTIATE_TEST_SUITE_P(
    FriendFeedRow, FeedKind,
    ::testing::Values(
        KindCase{"JackpotNoble",
                 "WJ",
                 R"({"jackpot":1500000,"slotsId":2})",
                 "<b>Ada</b> has won 1,500,000 gold jackpot in Noble Slot. Congrat !!!",
                 654,
                 {"slotIcon"},
                 std::nullopt,
                 "jackpot"},
        KindCase{"JackpotCommoner",
                 "WJ",
                 R"({"jackpot":2500,"slotsId":1})",
                 "<b>Ada</b> has won 2,500 gold jackpot in Commoner Slot. Congrat !!!",
                 654,
                 {"slotIcon"},
                 std::nullopt,
                 "jackpot"},
        KindCase{"JackpotRoyal",
                 "WJ",
                 R"({"jackpot":10000000,"slotsId":3})",
                 "<b>Ada</b> has won 10,000,000 gold jackpot in Royal Slot. Congrat !!!",
                 654,
                 {"slotIcon"},
                 std::nullopt,
                 "jackpot"},
        KindCase{"JackpotOfAnotherMachine",
                 "WJ",
                 R"({"jackpot":7,"slotsId":9})",
                 "<b>Ada</b> has won 7 gold jackpot in slotName. Congrat !!!",
                 654,
                 {"slotIcon"},
                 std::nullopt,
                 "jackpot"},
        KindCase{"FiveInARow",
                 "S5",
                 R"({"slotsId":2,"icon":3})",
                 "<b>Ada</b> has spinned 5-in-a-row ",
                 654,
                 {"slotIcon"},
                 std::nullopt,
                 "",
                 5},
        KindCase{"FirstPlay", "FP", "", "<b>Ada</b> played the first time.", 654, {}, std::nullopt},
        KindCase{"OutOfMoneyGiftOpen",
                 "OM",
                 R"({"canSend":true})",
                 "<b>Ada</b> ran out of money. Do you want to send him/her a gift?",
                 568,
                 {"sendGiftButton"},
                 std::nullopt},
        KindCase{"OutOfMoneyGiftSent",
                 "OM",
                 R"({"canSend":false})",
                 "<b>Ada</b> ran out of money. Do you want to send him/her a gift?",
                 568,
                 {"sentStatus"},
                 690},
        KindCase{"OutOfMoneyUnreadableData",
                 "OM",
                 "not json",
                 "<b>Ada</b> ran out of money. Do you want to send him/her a gift?",
                 568,
                 {"sentStatus"},
                 690},
        KindCase{"Followed",
                 "AF",
                 "",
                 "<b>Ada</b> has followed you",
                 654,
                 {"followButton"},
                 std::nullopt},
        KindCase{"Added",
                 "AB",
                 "",
                 "<b>Ada</b> added you to his/her friend list",
                 654,
                 {},
                 std::nullopt},
        KindCase{"GiftReceivedCanSendBack",
                 "SG",
                 R"({"canSend":true})",
                 "<b>Ada</b> has sent you a gift",
                 430,
                 {"sendBackButton", "acceptButton"}},
        KindCase{"GiftReceivedSentBack",
                 "SG",
                 R"({"canSend":false})",
                 "<b>Ada</b> has sent you a gift",
                 430,
                 {"sentStatus", "acceptButton"},
                 548},
        KindCase{"UnknownCode", "XX", "{}", "", 654, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The name goes into an HTML text, so its markup characters have to be escaped first. Unescaped,
// the <i> would be read as a tag and vanish from the plain text, which must show the name exactly
// as given.
TEST_F(FriendFeedRowTest, TheNameIsBoldAndShowsItsMarkupCharactersAsThemselves) {
  const auto row = show(feed(1, "FP", "", 1001, "<i>Bo & Co</i>"));
  const runtime::TextField& description = text(*row, "description");
  EXPECT_EQ(description.text(), "<i>Bo & Co</i> played the first time.");
  EXPECT_EQ(description.htmlText(), "<b>&lt;i&gt;Bo &amp; Co&lt;/i&gt;</b> played the first time.");
}

// The age is in seconds: 7200 / 3600 = 2 hours. It is set before the row is shown, because the row
// takes its texts from the entry then.
TEST_F(FriendFeedRowTest, TheTimeShowsTheEntrysAge) {
  auto entry = feed(1, "FP");
  entry->ago = 7200;
  EXPECT_EQ(text(*show(entry), "time").text(), "2 hours ago");
}

// Both entries are of the kind with the narrowest text, 430, and differ in the length of the name,
// so the difference in height comes from the wrapped text alone.
TEST_F(FriendFeedRowTest, TheRowIsAsTallAsItsTextWithTheTimeUnderItAndTheLineAtTheBottom) {
  const auto shortRow = show(feed(1, "SG", R"({"canSend":true})"));
  const auto longRow = show(feed(2, "SG", R"({"canSend":true})", 1001,
                                 "Bartholomew Montgomery-Featherstonehaugh of the Northern Isles"));
  // These two conditions carry the test: if the long name stopped wrapping, the comparison of
  // heights would mean nothing.
  ASSERT_EQ(text(*shortRow, "description").numLines(), 1);
  ASSERT_GT(text(*longRow, "description").numLines(), 1);
  for (const auto& row : {shortRow, longRow}) {
    const runtime::Node& description = part(*row, "description");
    const runtime::Node& time = part(*row, "time");
    const runtime::Node& background = part(*row, "background");
    const runtime::Node& line = part(*row, "line");
    EXPECT_DOUBLE_EQ(time.y(), description.y() + description.height() + 5);
    EXPECT_DOUBLE_EQ(background.height(), time.y() + time.height() + 5);
    EXPECT_DOUBLE_EQ(line.y(), background.height() - line.height());
    EXPECT_DOUBLE_EQ(row->height(), background.height());
  }
  // The margin of 10 asks for a real extra line of text, not a rounding difference.
  EXPECT_GT(longRow->height(), shortRow->height() + 10);
}

// A control that the player taps, the mark that takes its place and the request that goes out.
struct ActionCase {
  const char* name;
  const char* code;
  const char* control;
  const char* mark;
  const char* request;
};

class FeedAction : public FriendFeedRowTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(FeedAction, SwitchesToItsMarkAndSendsItsRequestLeavingTheEntryAsItWas) {
  const ActionCase& c = GetParam();
  const auto entry = feed(23, c.code, R"({"canSend":true})", 1001);
  const auto row = show(entry);
  // Read before the tap: the mark gets its place when the data is set, and switching it on must
  // not move it.
  const double markX = part(*row, c.mark).x();
  tap(part(*row, c.control));
  EXPECT_FALSE(part(*row, c.control).visible());
  EXPECT_TRUE(part(*row, c.mark).visible());
  EXPECT_DOUBLE_EQ(part(*row, c.mark).x(), markX);
  EXPECT_EQ(sent(c.request), 1u);
  const net::TypedObject params = lastRequest(c.request);
  // Accepting names the feed entry by its integer id, whereas a gift or a follow names the player,
  // as a string.
  if (std::string(c.request) == "acceptGift") {
    EXPECT_EQ(params.getInt("id"), 23);
  } else {
    EXPECT_EQ(sentText(c.request, "friendId"), "1001");
  }
  // A tap on the row's own controls changes the display but not the data, unlike a gift sent from
  // the profile window, which is written back.
  EXPECT_EQ(entry->data, R"({"canSend":true})");
}

// Offering a gift and sending one back share the sendGift request and the sent mark. Accepting and
// following share the done mark but send different requests.
INSTANTIATE_TEST_SUITE_P(
    FriendFeedRow, FeedAction,
    ::testing::Values(ActionCase{"SendGift", "OM", "sendGiftButton", "sentStatus", "sendGift"},
                      ActionCase{"SendBack", "SG", "sendBackButton", "sentStatus", "sendGift"},
                      ActionCase{"Accept", "SG", "acceptButton", "doneStatus", "acceptGift"},
                      ActionCase{"Follow", "AF", "followButton", "doneStatus", "addFriend"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two controls work independently: accepting must not take away the sent mark, which keeps its
// place at 548.
TEST_F(FriendFeedRowTest, AcceptingAfterSendingBackShowsBothMarks) {
  const auto row = show(feed(23, "SG", R"({"canSend":true})"));
  tap(part(*row, "sendBackButton"));
  tap(part(*row, "acceptButton"));
  EXPECT_EQ(shownExtras(*row), (std::set<std::string>{"sentStatus", "doneStatus"}));
  EXPECT_DOUBLE_EQ(part(*row, "sentStatus").x(), 548);
}

// canSend governs the gift in return and not the acceptance, so false hides sendBackButton and
// leaves acceptButton usable. Accepting must not send a gift as a side effect.
TEST_F(FriendFeedRowTest, AGiftAlreadySentBackStillHasItsAcceptButtonWhichShowsTheDoneMark) {
  const auto row = show(feed(31, "SG", R"({"canSend":false})"));
  ASSERT_EQ(shownExtras(*row), (std::set<std::string>{"sentStatus", "acceptButton"}));
  tap(part(*row, "acceptButton"));
  EXPECT_EQ(shownExtras(*row), (std::set<std::string>{"sentStatus", "doneStatus"}));
  EXPECT_EQ(sent("acceptGift"), 1u);
  EXPECT_EQ(lastRequest("acceptGift").getInt("id"), 31);
  EXPECT_EQ(sent("sendGift"), 0u);
}

// The row raises an event and leaves the deleteMessage request to whoever listens. The recorder
// has to listen before the tap, or the event would be missed.
TEST_F(FriendFeedRowTest, TheDeleteButtonAsksTheOwnerAndSendsNothingItself) {
  const auto row = show(feed(5, "FP"));
  ::quintara::testing::EventRecorder events;
  events.listen(*row, {FriendFeedRow::DELETE_FEED});
  tap(part(*row, "deleteButton"));
  EXPECT_EQ(events.events(), std::vector<std::string>{"deleteFeed"});
  EXPECT_EQ(sent("deleteMessage"), 0u);
}

// No value means that no friend list has been set at all, which is a different state from a list
// without the player.
struct FriendshipCase {
  const char* name;
  std::optional<std::vector<std::string>> friendUids;
  bool isFriend;
};

class FeedAvatar : public FriendFeedRowTest,
                   public ::testing::WithParamInterface<FriendshipCase> {};

TEST_P(FeedAvatar, OpensTheProfileOfThePlayerAsAFriendWhenTheyAreInTheFriendList) {
  const FriendshipCase& c = GetParam();
  // The list has to be in place before the tap, because the profile is told when it opens whether
  // the player is a friend.
  if (c.friendUids) {
    std::vector<FriendEntry> friends;
    for (const std::string& uid : *c.friendUids) {
      friends.push_back(friendEntry(uid, "Friend " + uid, 10, true));
    }
    setFriends(friends);
  }
  const auto row = show(feed(5, "OM", R"({"canSend":true})", 1001));
  tap(part(*row, "avatar"));
  const auto profiles = profileWindows();
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0]->form(), UserProfileWindow::NORMAL_FORM);
  EXPECT_EQ(profiles[0]->userId(), "1001");
  EXPECT_EQ(profiles[0]->isFriend(), c.isFriend);
  EXPECT_EQ(sentText("getProfile", "playerId"), "1001");
}

// 10011 begins with 1001, so a comparison by prefix or substring would wrongly report a friend. A
// list not yet set counts as not a friend.
INSTANTIATE_TEST_SUITE_P(
    FriendFeedRow, FeedAvatar,
    ::testing::Values(
        FriendshipCase{"NoFriendListYet", std::nullopt, false},
        FriendshipCase{"NotAmongFriends", std::vector<std::string>{"1002", "10011"}, false},
        FriendshipCase{"AmongFriends", std::vector<std::string>{"1002", "1001"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty control means that the visibility checks are skipped, as for a followed entry, which
// offers no gift, and for data that cannot be read.
struct ProfileGiftCase {
  const char* name;
  const char* code;
  const char* data;
  const char* control;  // the control the gift replaces, if shown
  const char* written;  // the entry's data afterwards
};

class ProfileGift : public FriendFeedRowTest,
                    public ::testing::WithParamInterface<ProfileGiftCase> {};

// The tap on the picture opens the profile, the gift is sent from that window, and the row, still
// on the stage, then updates its mark and its entry.
TEST_P(ProfileGift, ShowsTheSentMarkAndWritesTheGiftIntoTheEntry) {
  const ProfileGiftCase& c = GetParam();
  const auto entry = feed(5, c.code, c.data, 1001);
  const auto row = show(entry);
  tap(part(*row, "avatar"));
  ASSERT_EQ(profileWindows().size(), 1u);
  sendGiftFromProfile();
  if (*c.control != '\0') {
    EXPECT_FALSE(part(*row, c.control).visible());
    EXPECT_TRUE(part(*row, "sentStatus").visible());
  }
  // The data is compared as text, so the other members must survive and the spacing must stay
  // compact: {"canSend":true,"other":1} becomes {"canSend":false,"other":1}.
  EXPECT_EQ(entry->data, c.written);
  // The profile window sends the gift; the row does not send it again.
  EXPECT_EQ(sent("sendGift"), 1u);
}

// An empty object gains canSend, while text that is not JSON, or JSON that is not an object, has
// no place for it and stays exactly as it was.
INSTANTIATE_TEST_SUITE_P(
    FriendFeedRow, ProfileGift,
    ::testing::Values(ProfileGiftCase{"GiftOffer", "OM", R"({"canSend":true,"other":1})",
                                      "sendGiftButton", R"({"canSend":false,"other":1})"},
                      ProfileGiftCase{"GiftReceived", "SG", R"({"canSend":true})", "sendBackButton",
                                      R"({"canSend":false})"},
                      ProfileGiftCase{"Followed", "AF", R"({})", "", R"({"canSend":false})"},
                      ProfileGiftCase{"UnreadableData", "OM", "not json", "", "not json"},
                      ProfileGiftCase{"DataNotAnObject", "OM", "[1,2]", "", "[1,2]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quintara::game::testing
