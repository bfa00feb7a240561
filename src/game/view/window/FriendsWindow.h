#pragma once
// The friends window ("zFriendsWindow"), full screen: the news feed tab (shown first, with the
// loading circle until the hub's first feed update) and the friends list tab, each a kinetic list
// made on first use, with a line for an empty list; the back button; and the invitation button of
// players signed in through the social network. Feed rows report deletions here: the entry leaves
// the hub's list at once, the server is told and the feed is drawn again.
//
// Made anew by the lobby for every opening. Listens for the hub's updateFriendFeeds while on the
// stage only; friend-list updates come through the lobby, which sets isReRenderFriendList and
// calls updateFriendList(). Rows are rebuilt from the hub's lists on every drawing. Event thread
// only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/view/window/BaseWindow.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class FriendFeedRow;
class ScrollViewVaro;

class FriendsWindow : public BaseWindow {
 public:
  static constexpr std::string_view NO_FEED = "You don't have any feed.";
  static constexpr std::string_view NO_FRIEND =
      "You don't have any Friend. Invite to get more friend!";

  FriendsWindow();
  ~FriendsWindow() override;
  std::string className() const override { return "FriendsWindow"; }

  // Whether the next drawing of the friends tab rebuilds its rows.
  bool isReRenderFriendList = true;
  // Draws the friends tab if it is showing (rows only when isReRenderFriendList).
  void updateFriendList();

  // The loading circle over the content.
  const runtime::Node::Ptr& loadingIndicator() const { return loading_; }
  // The lists, null until their tab is first drawn.
  const std::shared_ptr<ScrollViewVaro>& feedList() const { return feedScroll_; }
  const std::shared_ptr<ScrollViewVaro>& friendList() const { return friendScroll_; }

 protected:
  void onStageChanged() override;

 private:
  void wire(const runtime::Node::Ptr& control, void (FriendsWindow::*action)());
  void layOut();
  void onFeedsUpdate();
  void drawFeeds();
  void drawFriends();
  void showFriendsTab();
  void showFeedsTab();
  void setFeedsTabShown();
  void back();
  void invite();
  void deleteFeed(const FriendFeedRow& row);
  static std::shared_ptr<ScrollViewVaro> makeList(const runtime::Node::Ptr& form);

  runtime::Node::Ptr backButton_, friendListForm_, friendFeedsForm_, friendListButton_,
      friendFeedsButton_, inviteFriendButton_, background_, loading_;
  std::shared_ptr<runtime::TextField> description_;
  std::shared_ptr<ScrollViewVaro> feedScroll_, friendScroll_;
  std::vector<runtime::Subscription> controls_;
  std::vector<runtime::Subscription> feedRows_;
  runtime::Subscription feedsUpdate_;
};

}  // namespace quintara::game
