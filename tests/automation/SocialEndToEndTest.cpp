// Two built clients, each a guest of its own installation, play the social side against the built
// reference server through their automation ports: A finds B in the news feed, opens B's
// profile, follows B and sends a gift; B sees both in the feed, accepts the gift (the balance
// grows by exactly the gift) and deletes an entry, which stays deleted.

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GameProcesses.h"

#ifdef QUINTARA_SERVER

namespace quintara::testing {
namespace {

constexpr long long kGiftChips = 7777;

class SocialEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-social-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    server_.emplace(dir_ / "server", 1,
                    R"({"social": {"giftChips": )" + std::to_string(kGiftChips) + "}}");
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::optional<ReferenceServer> server_;
};

TEST_F(SocialEndToEnd, AFollowsBAndSendsAGiftThatBAcceptsAndBDeletesAnEntryForGood) {
  ASSERT_TRUE(server_->ready()) << server_->errors();
  Player a(dir_ / "a", *server_, 1);
  Player b(dir_ / "b", *server_, 2);
  ASSERT_TRUE(a.ready() && b.ready());
  a.signInAsGuest();
  b.signInAsGuest();
  const std::string bId = b.uId();
  ASSERT_NE(bId, a.uId());

  // B's first play is announced to the players signed in, A among them; B comes back.
  b.tapVisible("commonerSlot");
  b.tapVisible("back");
  ASSERT_TRUE(b.waitVisible("zLobbyScreen").is_object());
  b.waitLobbyJoined();
  // A request may leave at the tap, or only with the next frame: B runs a few.
  b.advance(200);

  // A finds B in the feed and opens B's profile from the entry.
  a.tapVisible("friendsButton");
  ASSERT_TRUE(a.waitVisible("zFriendFeedRow").is_object()) << a.errors();
  const auto firstPlay = a.feedRowsSaying("played the first time.");
  ASSERT_EQ(firstPlay.size(), 1u);
  a.tapVisible("avatar", firstPlay[0]["path"]);
  const auto profile = a.waitVisible("zUserProfileWindow");
  ASSERT_TRUE(profile.is_object());
  a.tapVisible("followButton", profile["path"]);
  a.tapVisible("sendGiftButton", profile["path"]);
  a.advance(500);
  EXPECT_TRUE(a.findVisible("unfollowButton", profile["path"]).size() == 1);
  EXPECT_TRUE(a.findVisible("sendGiftButton", profile["path"]).empty());

  // B sees the follow and the gift, accepts the gift and gets exactly its chips.
  const double before = b.chips();
  b.tapVisible("friendsButton");
  ASSERT_TRUE(b.waitVisible("zFriendFeedRow").is_object());
  const auto followed = b.feedRowsSaying("has followed you");
  const auto gift = b.feedRowsSaying("has sent you a gift");
  ASSERT_EQ(followed.size(), 1u);
  ASSERT_EQ(gift.size(), 1u);
  b.tapVisible("acceptButton", gift[0]["path"]);
  b.advance(500);
  EXPECT_EQ(b.chips(), before + kGiftChips);
  EXPECT_EQ(b.findVisible("doneStatus", gift[0]["path"]).size(), 1u);

  // B deletes the follow entry; it stays deleted when the window is opened again.
  b.tapVisible("deleteButton", followed[0]["path"]);
  b.advance(500);
  EXPECT_TRUE(b.feedRowsSaying("has followed you").empty());
  b.tapVisible("backButton");
  b.advance(500);
  b.tapVisible("friendsButton");
  ASSERT_TRUE(b.waitVisible("zFriendFeedRow").is_object());
  b.advance(500);
  EXPECT_TRUE(b.feedRowsSaying("has followed you").empty());
  EXPECT_EQ(b.feedRowsSaying("has sent you a gift").size(), 1u);
}

}  // namespace
}  // namespace quintara::testing

#endif
