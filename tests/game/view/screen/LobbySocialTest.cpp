// The lobby's social controls over the scripted peer: the friends button opens a new friends
// window and asks for the feed once, the hub's friend-list updates reach the window opened last,
// and the avatar and its click area open the player's own profile.
#include <gtest/gtest.h>

#include <memory>

#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/screen/LobbyScreen.h"
#include "game/view/window/FriendsWindow.h"
#include "game/view/window/UserProfileWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "tests/game/support/SocialViewFixture.h"

namespace quintara::game::testing {
namespace {

class LobbySocialTest : public SocialViewFixture {
 protected:
  LobbySocialTest() { harness.stage().addChildAt(lobby, 0); }
  runtime::Node& part(std::string_view path) const { return *lobby->contentNode()->findPath(path); }
  static std::vector<std::shared_ptr<FriendsWindow>> friendsWindows() {
    std::vector<std::shared_ptr<FriendsWindow>> windows;
    for (const auto& child : WindowLayer::getInstance()->children()) {
      if (auto window = std::dynamic_pointer_cast<FriendsWindow>(child)) {
        windows.push_back(std::move(window));
      }
    }
    return windows;
  }
  // Shows the friends tab of the window, as the player's tap on its tab button does.
  void showFriendsTab(const FriendsWindow& window) {
    tap(*window.contentNode()->findPath("friendListButton"));
  }

  std::shared_ptr<LobbyScreen> lobby = std::make_shared<LobbyScreen>();
};

TEST_F(LobbySocialTest, TheFriendsButtonOpensANewWindowAndAsksForTheFeedOnce) {
  tap(part("friendsButton"));
  const auto windows = friendsWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(lobby->friendsWindow(), windows[0]);
  EXPECT_EQ(sent("getMessages"), 1u);

  WindowLayer::getInstance()->closeAllWindow();
  tap(part("friendsButton"));
  ASSERT_EQ(friendsWindows().size(), 1u);
  EXPECT_NE(friendsWindows()[0], windows[0]) << "a new window each time";
  EXPECT_EQ(sent("getMessages"), 2u);
}

TEST_F(LobbySocialTest, FriendListUpdatesRedrawTheWindowOpenedLast) {
  tap(part("friendsButton"));
  const std::shared_ptr<FriendsWindow> window = lobby->friendsWindow();
  showFriendsTab(*window);
  ASSERT_TRUE(window->friendList());
  EXPECT_TRUE(window->friendList()->rowArray().empty());

  setFriends({friendEntry("7", "Ada", 10, true), friendEntry("8", "Bo", 5, false)});
  EXPECT_EQ(window->friendList()->rowArray().size(), 2u);
  EXPECT_FALSE(window->isReRenderFriendList) << "the drawing used the flag the lobby set";

  // Off the stage the lobby passes nothing on.
  lobby->removeFromParent();
  setFriends({friendEntry("7", "Ada", 10, true)});
  EXPECT_EQ(window->friendList()->rowArray().size(), 2u);
}

TEST_F(LobbySocialTest, TheAvatarAndItsClickAreaOpenTheOwnProfileInTheGuestForm) {
  for (const char* control : {"avatar", "avatarClickArea"}) {
    SCOPED_TRACE(control);
    tap(part(control));
    const auto profiles = profileWindows();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0]->form(), UserProfileWindow::GUEST_FORM);
    EXPECT_EQ(sent("getProfile"), 0u) << "the own profile comes from the hub";
    WindowLayer::getInstance()->closeAllWindow();
  }
}

}  // namespace
}  // namespace quintara::game::testing
