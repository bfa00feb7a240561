// A friend row with the real art: name, chips and online state of its entry, and the friend's
// profile opened from the picture.
#include "game/view/friendRow/FriendRow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/view/avatar/Avatar.h"
#include "game/view/window/UserProfileWindow.h"
#include "runtime/Bitmap.h"
#include "runtime/Picture.h"
#include "runtime/TextField.h"
#include "tests/game/support/SocialViewFixture.h"

namespace quintara::game::testing {
namespace {

class FriendRowTest : public SocialViewFixture {
 protected:
  // The entry is passed by value and moved into the row, so the caller's copy stays usable for the
  // expectations.
  std::shared_ptr<FriendRow> show(FriendEntry entry) {
    auto row = std::make_shared<FriendRow>();
    row->setData(std::move(entry));
    harness.stage().addChildAt(row, 0);
    return row;
  }
  static runtime::Node& part(const FriendRow& row, std::string_view name) {
    return *row.contentNode()->findPath(name);
  }
  static std::string text(const FriendRow& row, std::string_view name) {
    return static_cast<runtime::TextField&>(part(row, name)).text();
  }
};

TEST_F(FriendRowTest, ShowsTheNameTheChipsAndWhetherTheFriendIsOnline) {
  const struct {
    FriendEntry entry;
    const char* money;
    bool online;
  } cases[] = {
      {friendEntry("1001", "Ada", 1234567, true), "1,234,567", true},
      {friendEntry("1002", "Bob", 1000, false), "1,000", false},
      // Zero chips leave the balance as the art has it.
      {friendEntry("1003", "Cy", 0, true), "0", true},
  };
  // Rows of earlier cases stay on the stage. They do not disturb the lookups, which start from the
  // content of the row just made.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.displayName);
    const auto row = show(c.entry);
    EXPECT_EQ(text(*row, "displayName"), c.entry.displayName);
    EXPECT_EQ(text(*row, "money"), c.money);
    // The two status nodes are checked as opposites, so exactly one of them may be visible.
    EXPECT_EQ(part(*row, "onlineStatus").visible(), c.online);
    EXPECT_EQ(part(*row, "offlineStatus").visible(), !c.online);
    ASSERT_TRUE(row->data());
    EXPECT_EQ(row->data()->uid, c.entry.uid);
  }
}

TEST_F(FriendRowTest, ShowsTheFriendsPicture) {
  const std::string address = "http://127.0.0.1:8080/TallisService/images/ava4.jpg";
  const auto pixels =
      std::make_shared<const runtime::Picture>(4, 4, std::vector<std::uint32_t>(16, 0xFF884422u));
  // The picture is put into the store under its address before the row is shown, so it has to be
  // there at once, without waiting for a load.
  hub.saveAllImgObject()[address] = pixels;
  FriendEntry entry = friendEntry("1001", "Ada", 10, true);
  entry.avatar = address;
  const auto row = show(entry);
  const auto& avatar = static_cast<Avatar&>(part(*row, "avatar"));
  EXPECT_EQ(avatar.avatarSrc, address);
  ASSERT_NE(avatar.picture(), nullptr);
  // Compares pointers: the avatar must use the stored picture itself, not an equal copy.
  EXPECT_EQ(avatar.picture()->picture(), pixels);
}

// Unlike the feed row's test, this one sets no friend list: a player shown in a friend row is
// opened as a friend regardless.
TEST_F(FriendRowTest, ThePictureOpensTheFriendsProfileAsAFriend) {
  const auto row = show(friendEntry("1001", "Ada", 10, true));
  tap(part(*row, "avatar"));
  const auto profiles = profileWindows();
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0]->form(), UserProfileWindow::NORMAL_FORM);
  EXPECT_EQ(profiles[0]->userId(), "1001");
  EXPECT_TRUE(profiles[0]->isFriend());
  const net::TypedObject asked = lastRequest("getProfile");
  // Stops the test on a missing key, since the next line dereferences the value.
  ASSERT_NE(asked.getString("playerId"), nullptr);
  EXPECT_EQ(*asked.getString("playerId"), "1001");
}

}  // namespace
}  // namespace quintara::game::testing
