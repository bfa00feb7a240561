// The profile window with the real art against the scripted peer: the player's own profile in
// its two forms, and another player's fetched once, filled from the answer, with the gift,
// follow and unfollow buttons and what each sends.
#include "game/view/window/UserProfileWindow.h"

#include <gtest/gtest.h>

#include "game/view/avatar/Avatar.h"
#include "runtime/Bitmap.h"
#include "runtime/TextField.h"
#include "support/WireFrames.h"
#include "tests/game/support/SlotAnswers.h"
#include "tests/game/view/window/ProfileWindowFixture.h"

namespace quintara::game::testing {
namespace {

namespace frames = test::frames;

// The id used wherever another player is meant; getProfile carries it as playerId, sendGift,
// addFriend and removeFriend as friendId.
constexpr const char* kOther = "1001";

// Holds the window under test in a member so that the helpers can look inside it. openOther or
// openOwn has to run first, because part, text, texts, avatar and shown dereference the window
// pointer without checking it.
class UserProfileWindowTest : public ProfileWindowFixture {
 protected:
  // The user id and the friend flag are set before the window enters the layer, so the getProfile
  // request that a test looks for next can carry the id.
  std::shared_ptr<UserProfileWindow> openOther(bool isFriend) {
    window = std::make_shared<UserProfileWindow>(UserProfileWindow::NORMAL_FORM);
    window->setUserId(kOther);
    window->setIsFriend(isFriend);
    // The subscription is kept in a member so that it outlasts this call and counts clicks for the
    // whole test.
    giftClicks = window->subscribe(UserProfileWindow::SEND_GIFT_BUTTON_CLICK,
                                   [this](runtime::Event&) { ++gifts; });
    WindowLayer::getInstance()->openWindow(window);
    return window;
  }
  // No user id is set here, and that is what makes the window show the player's own profile.
  std::shared_ptr<UserProfileWindow> openOwn(std::string_view form) {
    window = std::make_shared<UserProfileWindow>(form);
    WindowLayer::getInstance()->openWindow(window);
    return window;
  }

  // Builds a getProfile answer from its two nested objects: the figures and the gift flag in
  // gameInfo, the name and picture in userInfo. It carries no player id. The chips, 123456789012,
  // do not fit in 32 bits, so they have to go through putLong.
  static net::TypedObject profileAnswer(bool canSend, const std::string& avatar) {
    net::TypedObject gameInfo;
    gameInfo.putLong("chips", 123'456'789'012)
        .putLong("biggestWon", 40'000)
        .putInt("jackpots", 1234)
        .putBool("sendGift", canSend);
    net::TypedObject userInfo;
    userInfo.putString("displayName", "Bob").putString("avatar", avatar);
    net::TypedObject answer = success();
    answer.putObject("gameInfo", gameInfo).putObject("userInfo", userInfo);
    return answer;
  }

  // The name must exist, since the result of childByName is dereferenced at once. A test that
  // expects a part to be absent has to call childByName itself and compare with nullptr.
  runtime::Node& part(std::string_view name) const {
    return *window->contentNode()->childByName(name);
  }
  // The cast is unchecked, so the name has to belong to a text field.
  std::string text(std::string_view name) const {
    return static_cast<const runtime::TextField&>(part(name)).text();
  }
  // The expected lists rely on this order: name, chips, biggest win, jackpots. An unfilled window
  // equals a vector of four empty strings.
  std::vector<std::string> texts() const {
    return {text("displayNameTxt"), text("moneyTxt"), text("biggestWonTxt"), text("jackpotTxt")};
  }
  const Avatar& avatar() const { return static_cast<const Avatar&>(part("avatar")); }
  bool shown(std::string_view name) const { return part(name).visible(); }
  // The text under `key` of the last `request` sent; empty when there is none.
  std::string sentText(const std::string& request, std::string_view key) {
    // The request is held in a local because getString returns a pointer; the text is copied out
    // before the local goes away.
    const net::TypedObject sent = lastRequest(request);
    const std::string* value = sent.getString(key);
    return value ? *value : std::string();
  }
  // The social requests the peer received, in order.
  std::vector<std::string> socialRequests() {
    // The marker is requested before the commands are read, and is then dropped from the list
    // together with pingServer, so a test can compare the rest exactly, as in getProfile followed
    // by sendGift.
    lastRequestFrame("marker");
    std::vector<std::string> social;
    for (const std::string& name : requestCommands()) {
      if (name != "marker" && name != "pingServer") {
        social.push_back(name);
      }
    }
    return social;
  }

  // Owned here as well as by the layer, so a test can still read the parent, the overlay and the
  // texts after the window has closed.
  std::shared_ptr<UserProfileWindow> window;
  runtime::Subscription giftClicks;
  int gifts = 0;
};

// ----- the player's own profile

struct OwnCase {
  // Also becomes the name of the generated test, so it may hold only letters, digits and
  // underscores.
  std::string_view form;
  // The address the form is expected to show, and the one put in the cache beforehand.
  std::string picture;
  friend void PrintTo(const OwnCase& c, std::ostream* os) { *os << c.form; }
};

class OwnProfile : public UserProfileWindowTest, public ::testing::WithParamInterface<OwnCase> {};

// Both picture sources are set in both runs, so the address that appears depends on the form
// alone: the guest form takes the player's avatar, the Facebook form takes avatarLarge and not the
// square avatar.
TEST_P(OwnProfile, ShowsThePlayersRecordAndPictureAndAsksNothing) {
  const OwnCase& c = GetParam();
  setPlayer("Lucky Ann", "http://127.0.0.1:8080/TallisService/images/ava4.jpg");
  auto social = std::make_shared<FacebookData>();
  social->uid = "77";
  social->avatar = "http://127.0.0.1:8080/77/picture?type=square";
  social->avatarLarge = "http://127.0.0.1:8080/77/picture?type=large";
  hub.setFacebookData(social);
  // Cached before the window opens, so the avatar can have its picture at once; the returned
  // pixels are later compared with what the avatar holds.
  const auto pixels = cache(c.picture);

  openOwn(c.form);
  EXPECT_EQ(window->form(), c.form);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Lucky Ann", "1,234,567", "50,000", "1234"}))
      << "the jackpots are plain digits";
  EXPECT_EQ(avatar().avatarSrc, c.picture);
  ASSERT_NE(avatar().picture(), nullptr);
  EXPECT_EQ(avatar().picture()->picture(), pixels);
  // Asks childByName directly, because the button does not exist in these forms and shown would
  // dereference null.
  EXPECT_EQ(window->contentNode()->childByName("sendGiftButton"), nullptr);

  // It does not take another player's profile.
  auto other = std::make_shared<PlayerProfile>();
  other->displayName = "Bob";
  // A profile set in the hub does reach a window opened for another player, as ProfilePicture
  // relies on; here the name has to stay as it was.
  hub.setPlayerProfile(other);
  EXPECT_EQ(text("displayNameTxt"), "Lucky Ann");

  tap(part("closeButton"));
  EXPECT_EQ(window->parent(), nullptr);
  EXPECT_EQ(window->background->parent(), nullptr);
  // Checked last so that it covers opening, the foreign profile and closing together.
  EXPECT_TRUE(socialRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    UserProfileWindow, OwnProfile,
    ::testing::Values(OwnCase{UserProfileWindow::GUEST_FORM,
                              "http://127.0.0.1:8080/TallisService/images/ava4.jpg"},
                      OwnCase{UserProfileWindow::FACEBOOK_FORM,
                              "http://127.0.0.1:8080/77/picture?type=large"}),
    [](const auto& info) { return std::string(info.param.form); });

TEST_F(UserProfileWindowTest, TheDefaultFormIsTheGuestOne) {
  EXPECT_EQ(UserProfileWindow().form(), UserProfileWindow::GUEST_FORM);
}

// ----- another player's profile

TEST_F(UserProfileWindowTest, AsksOnceAndShowsNothingUntilTheAnswerFillsAllFourTexts) {
  openOther(false);
  // Compares the complete key list in order, so an extra or moved key fails here too.
  EXPECT_EQ(keysOf(lastRequest("getProfile")), (std::vector<std::string>{"playerId", "command"}));
  EXPECT_EQ(sentText("getProfile", "playerId"), kOther);
  EXPECT_EQ(window->userId(), kOther);
  EXPECT_EQ(texts(), std::vector<std::string>(4));
  EXPECT_FALSE(shown("sendGiftButton"));
  EXPECT_TRUE(shown("followButton"));

  const std::string picture = "http://127.0.0.1:8080/TallisService/images/ava2.jpg";
  // The picture has to be in the cache before the answer arrives, since the avatar is checked
  // right after delivery without waiting for a load.
  cache(picture);
  deliver("getProfile", profileAnswer(true, picture));
  EXPECT_EQ(texts(), (std::vector<std::string>{"Bob", "123,456,789,012", "40,000", "1,234"}));
  ASSERT_NE(window->data(), nullptr);
  EXPECT_EQ(window->data(), hub.playerProfile());
  // The answer holds no id, so this one can only come from the id given to the window.
  EXPECT_EQ(window->data()->uid, kOther) << "the window keeps whom it asked for";
  EXPECT_EQ(avatar().avatarSrc, picture);
  EXPECT_NE(avatar().picture(), nullptr);
  // The exact list proves the single request: a second getProfile would make it two entries long.
  EXPECT_EQ(socialRequests(), std::vector<std::string>{"getProfile"});
}

class GiftFlag : public UserProfileWindowTest, public ::testing::WithParamInterface<bool> {};

// The friend flag and the empty picture stay fixed, so the server's sendGift value is all that
// differs between the two runs. The button and canSendGift must both follow it.
TEST_P(GiftFlag, TheGiftButtonShowsOnlyWhenTheServerAllowsAGift) {
  openOther(false);
  deliver("getProfile", profileAnswer(GetParam(), ""));
  EXPECT_EQ(shown("sendGiftButton"), GetParam());
  EXPECT_EQ(window->canSendGift(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(UserProfileWindow, GiftFlag, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "mayGive" : "mayNotGive"; });

TEST_F(UserProfileWindowTest, ARefusedProfileAlertsAndLeavesTheWindowOpenAndEmpty) {
  openOther(false);
  deliver("getProfile", refusal("No such player"));
  EXPECT_EQ(GameHarness::alerts(), std::vector<std::string>{"No such player"});
  EXPECT_NE(window->parent(), nullptr);
  EXPECT_EQ(texts(), std::vector<std::string>(4));
  // The button starts hidden and needs a profile that allows gifts to appear, so a refusal leaves
  // it hidden.
  EXPECT_FALSE(shown("sendGiftButton"));
}

struct PictureCase {
  const char* name;
  std::string given;
  // Empty means that no picture is expected at all, and then nothing is cached.
  std::string shown;
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

class ProfilePicture : public UserProfileWindowTest,
                       public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ProfilePicture, ASquareSocialPictureIsShownLargeAndAnyOtherAsGiven) {
  const PictureCase& c = GetParam();
  openOther(true);
  if (!c.shown.empty()) {
    cache(c.shown);
  }
  // The record goes straight into the hub instead of through an answer, so the test keeps a
  // pointer to it and can check afterwards that its avatar was not rewritten.
  auto profile = std::make_shared<PlayerProfile>();
  profile->avatar = c.given;
  hub.setPlayerProfile(profile);
  EXPECT_EQ(avatar().avatarSrc, c.shown);
  EXPECT_EQ(avatar().picture() != nullptr, !c.shown.empty());
  EXPECT_EQ(profile->avatar, c.given) << "the record keeps the address it came with";
}

// The change applies only when the address ends in type=square: "picture?type=square" becomes
// "picture?type=large", while "p?type=square&v=2" stays as it is because more text follows. The
// bare "type=square" shows that nothing need stand before the ending.
INSTANTIATE_TEST_SUITE_P(
    UserProfileWindow, ProfilePicture,
    ::testing::Values(PictureCase{"square", "http://127.0.0.1:8080/1001/picture?type=square",
                                  "http://127.0.0.1:8080/1001/picture?type=large"},
                      PictureCase{"normal", "http://127.0.0.1:8080/1001/picture?type=normal",
                                  "http://127.0.0.1:8080/1001/picture?type=normal"},
                      PictureCase{"stock", "http://127.0.0.1:8080/TallisService/images/ava5.jpg",
                                  "http://127.0.0.1:8080/TallisService/images/ava5.jpg"},
                      PictureCase{"squareNotAtTheEnd", "http://127.0.0.1:8080/p?type=square&v=2",
                                  "http://127.0.0.1:8080/p?type=square&v=2"},
                      PictureCase{"onlyTheSuffix", "type=square", "type=large"},
                      PictureCase{"none", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// setIsFriend switches the follow button alone. The unfollow button is visible for both values; it
// is a tap that swaps the two.
TEST_F(UserProfileWindowTest, IsFriendHidesTheFollowButtonAndLeavesTheUnfollowOneAsTheArtHasIt) {
  openOther(true);
  EXPECT_TRUE(window->isFriend());
  EXPECT_FALSE(shown("followButton"));
  EXPECT_TRUE(shown("unfollowButton"));
  window->setIsFriend(false);
  EXPECT_TRUE(shown("followButton"));
  EXPECT_TRUE(shown("unfollowButton"));
}

TEST_F(UserProfileWindowTest, TheGiftButtonHidesItselfSendsOneGiftAndTellsTheOpener) {
  openOther(true);
  deliver("getProfile", profileAnswer(true, ""));
  ASSERT_TRUE(shown("sendGiftButton"));
  tap(part("sendGiftButton"));
  // The window raises its own event for the opener besides sending the request, counted through
  // the subscription made in openOther.
  EXPECT_EQ(gifts, 1);
  EXPECT_FALSE(shown("sendGiftButton"));
  EXPECT_FALSE(window->canSendGift());
  EXPECT_EQ(sentText("sendGift", "friendId"), kOther);
  // One sendGift in the list; hiding the button on the tap keeps it from being tapped again.
  EXPECT_EQ(socialRequests(), (std::vector<std::string>{"getProfile", "sendGift"}));
  EXPECT_NE(window->parent(), nullptr);
}

TEST_F(UserProfileWindowTest, FollowThenUnfollowSendsBothInOrderAndSwapsTheButtonsEachTime) {
  openOther(false);
  deliver("getProfile", profileAnswer(false, ""));
  // The test delivers no answer to addFriend or removeFriend before it looks at the buttons, so
  // the swap is expected from the tap itself.
  tap(part("followButton"));
  EXPECT_FALSE(shown("followButton"));
  EXPECT_TRUE(shown("unfollowButton"));
  EXPECT_EQ(sentText("addFriend", "friendId"), kOther);

  // The same place now holds the unfollow button.
  tap(part("unfollowButton"));
  EXPECT_TRUE(shown("followButton"));
  EXPECT_FALSE(shown("unfollowButton"));
  EXPECT_EQ(sentText("removeFriend", "friendId"), kOther);
  EXPECT_EQ(socialRequests(),
            (std::vector<std::string>{"getProfile", "addFriend", "removeFriend"}));
}

TEST_F(UserProfileWindowTest, ClosingSendsNothingAndAClosedWindowTakesNoLaterProfile) {
  openOther(false);
  deliver("getProfile", profileAnswer(true, ""));
  tap(part("closeButton"));
  EXPECT_EQ(window->parent(), nullptr);
  EXPECT_EQ(window->background->parent(), nullptr);

  auto later = std::make_shared<PlayerProfile>();
  later->displayName = "Carol";
  hub.setPlayerProfile(later);
  EXPECT_EQ(text("displayNameTxt"), "Bob");
  // The id stays empty: the closed window did not put its own user id, 1001, on the record, as
  // happened to the profile it received while open.
  EXPECT_EQ(later->uid, "");
  EXPECT_EQ(socialRequests(), std::vector<std::string>{"getProfile"});
}

}  // namespace
}  // namespace quintara::game::testing
