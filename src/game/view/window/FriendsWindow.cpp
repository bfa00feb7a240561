/*
 * Switches between a feed tab and a friends tab and fills each from the lists in mainData. There
 * is no separate tab flag: the button leading to the other tab is the visible one, so a visible
 * friendListButton_ means that the feed is showing, and the drawing methods decide by it. Feed
 * rows are rebuilt on every drawing, friend rows only when isReRenderFriendList asks for it. Both
 * tabs write to the one description_ line, so each drawing touches it only while its own tab
 * shows.
 */
#include "game/view/window/FriendsWindow.h"

#include <algorithm>
#include <stdexcept>

#include "game/control/MainCommand.h"
#include "game/getFacebookInfo/android/AndroidSocialManager.h"
#include "game/model/MainData.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/friendFeedRow/FriendFeedRow.h"
#include "game/view/friendRow/FriendRow.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace quintara::game {

using runtime::Event;
using runtime::PointerEvent;

FriendsWindow::FriendsWindow() {
  addContent("zFriendsWindow");
  const runtime::Node& root = *content;
  backButton_ = part<runtime::Node>(root, "backButton");
  friendListForm_ = part<runtime::Node>(root, "friendListForm");
  friendFeedsForm_ = part<runtime::Node>(root, "friendFeedsForm");
  friendListButton_ = part<runtime::Node>(root, "friendListButton");
  friendFeedsButton_ = part<runtime::Node>(root, "friendFeedsButton");
  inviteFriendButton_ = part<runtime::Node>(root, "inviteFriendButton");
  background_ = part<runtime::Node>(root, "background");
  description_ = part<runtime::TextField>(root, "description");
  part<runtime::Node>(*friendListForm_, "friendsContainer");
  part<runtime::Node>(*friendFeedsForm_, "friendsContainer");

  description_->setMouseEnabled(false);
  // Only arranges the tab; the feed's rows wait for the first feed update or a tab switch.
  setFeedsTabShown();
  loading_ = runtime().symbols().create("zCircleLoading");
  if (!loading_) {
    throw std::logic_error("the art has no symbol 'zCircleLoading'");
  }
  loading_->setScale(1.2);
  loading_->setY(20);
  addChild(loading_);

  wire(backButton_, &FriendsWindow::back);
  wire(friendListButton_, &FriendsWindow::showFriendsTab);
  wire(friendFeedsButton_, &FriendsWindow::showFeedsTab);
  wire(inviteFriendButton_, &FriendsWindow::invite);
  layOut();
}

FriendsWindow::~FriendsWindow() = default;

void FriendsWindow::wire(const runtime::Node::Ptr& control, void (FriendsWindow::*action)()) {
  controls_.push_back(control->subscribe(PointerEvent::MOUSE_UP, [this, action](Event&) {
    // An action such as back() closes the window, which may drop its last other owner; this share
    // keeps it alive until the action returns.
    const runtime::Node::Ptr keep = shared_from_this();
    (this->*action)();
  }));
}

void FriendsWindow::layOut() {
  // The window's x runs from minus half the width to plus half: at width 1000 the back button
  // lands at -490 and the invite button at 430.
  const double width = mainData.designWidth();
  background_->setWidth(width);
  backButton_->setX(-width / 2 + 10);
  inviteFriendButton_->setX(width / 2 - 70);
}

void FriendsWindow::onStageChanged() {
  if (!onStage()) {
    feedsUpdate_.reset();
    return;
  }
  feedsUpdate_ =
      mainData.subscribe(MainData::UPDATE_FRIEND_FEEDS, [this](Event&) { onFeedsUpdate(); });
  // Read again each time the window enters the stage, so it follows the login state at that
  // moment.
  inviteFriendButton_->setVisible(mainData.isLoginFacebook);
}

void FriendsWindow::onFeedsUpdate() {
  loading_->setVisible(false);
  drawFeeds();
}

std::shared_ptr<ScrollViewVaro> FriendsWindow::makeList(const runtime::Node::Ptr& form) {
  auto list = std::make_shared<ScrollViewVaro>();
  list->isScrollVertical = true;
  list->setData(part<runtime::Node>(*form, "friendsContainer"));
  // The list becomes a child of its form, so showing or hiding the form does the same to the list.
  form->addChild(list);
  return list;
}

void FriendsWindow::drawFeeds() {
  if (!feedScroll_) {
    feedScroll_ = makeList(friendFeedsForm_);
  }
  feedScroll_->removeAll(false);
  // Drops the old rows' deletion handlers together with the rows, since each handler holds a bare
  // pointer to its row.
  feedRows_.clear();
  const std::shared_ptr<FeedList>& feeds = mainData.friendFeeds();
  // A feed that arrives while the friends tab shows must not write over that tab's line.
  if (friendListButton_->visible()) {
    description_->setText(!feeds || feeds->empty() ? NO_FEED : "");
  }
  if (feeds) {
    for (const std::shared_ptr<FeedEntry>& entry : *feeds) {
      auto row = std::make_shared<FriendFeedRow>();
      const FriendFeedRow* rowPtr = row.get();
      feedRows_.push_back(row->subscribe(FriendFeedRow::DELETE_FEED,
                                         [this, rowPtr](Event&) { deleteFeed(*rowPtr); }));
      row->setData(entry);
      feedScroll_->addRow(row);
    }
  }
  feedScroll_->updateScroll();
  feedScroll_->recheckTopAndBottom();
}

void FriendsWindow::updateFriendList() {
  drawFriends();
}

void FriendsWindow::drawFriends() {
  // Returns with isReRenderFriendList still set, so an update that arrives while the feed shows is
  // drawn when the player switches tabs.
  if (friendListButton_->visible()) {
    return;
  }
  const std::shared_ptr<FriendList>& friends = mainData.friendList();
  if (isReRenderFriendList) {
    isReRenderFriendList = false;
    if (!friendScroll_) {
      friendScroll_ = makeList(friendListForm_);
    }
    friendScroll_->removeAll(true);
    if (friends) {
      for (const FriendEntry& entry : *friends) {
        auto row = std::make_shared<FriendRow>();
        row->setData(entry);
        friendScroll_->addRow(row);
      }
    }
  }
  // Set even when the rows are kept, because the feed tab may have left its own line here.
  description_->setText(!friends || friends->empty() ? NO_FRIEND : "");
}

void FriendsWindow::showFriendsTab() {
  loading_->setVisible(false);
  friendListForm_->setVisible(true);
  friendFeedsButton_->setVisible(true);
  friendFeedsForm_->setVisible(false);
  friendListButton_->setVisible(false);
  // Must follow the hiding of friendListButton_, or drawFriends() would take the feed to be
  // showing and return.
  drawFriends();
}

void FriendsWindow::showFeedsTab() {
  setFeedsTabShown();
  drawFeeds();
}

void FriendsWindow::setFeedsTabShown() {
  friendListForm_->setVisible(false);
  friendFeedsButton_->setVisible(false);
  friendFeedsForm_->setVisible(true);
  friendListButton_->setVisible(true);
}

void FriendsWindow::back() {
  setFeedsTabShown();
  close(NO_EFFECT);
}

void FriendsWindow::invite() {
  // On other platforms the button does nothing.
  if (MainData::isOnAndroid) {
    AndroidSocialManager::getInstance().showInviteFriendPopup();
  }
}

void FriendsWindow::deleteFeed(const FriendFeedRow& row) {
  // An own share of the entry, which outlasts its removal from the list and the redrawing of the
  // rows.
  const std::shared_ptr<FeedEntry> entry = row.data();
  if (!entry) {
    return;
  }
  MainCommand::getInstance().clientToServerCommand.removeMessage(entry->id);
  if (const std::shared_ptr<FeedList>& feeds = mainData.friendFeeds()) {
    // In place and without the hub's event: the list is the hub's own.
    const auto found = std::find(feeds->begin(), feeds->end(), entry);
    if (found != feeds->end()) {
      feeds->erase(found);
    }
  }
  // Erasing in place announces nothing, so the redraw is asked for here.
  drawFeeds();
}

}  // namespace quintara::game
