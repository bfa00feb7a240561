/*
 * Fills a friend's row from an entry and opens that friend's profile when the picture is released.
 * The constructor finds the parts and subscribes to the picture, setData() stores the entry and
 * shows it, and openProfile() later reads the stored copy, so it does nothing until an entry is
 * set.
 */
#include "game/view/friendRow/FriendRow.h"

#include "game/supportClass/SupportClass.h"
#include "game/view/avatar/Avatar.h"
#include "game/view/window/UserProfileWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Event.h"
#include "runtime/TextField.h"

namespace quintara::game {

FriendRow::FriendRow() {
  addContent("zFriendRow");
  const runtime::Node& root = *content;
  displayName_ = part<runtime::TextField>(root, "displayName");
  money_ = part<runtime::TextField>(root, "money");
  avatar_ = part<Avatar>(root, "avatar");
  onlineStatus_ = part<runtime::Node>(root, "onlineStatus");
  offlineStatus_ = part<runtime::Node>(root, "offlineStatus");
  avatarRelease_ = avatar_->subscribe(runtime::PointerEvent::MOUSE_UP,
                                      [this](runtime::Event&) { openProfile(); });
}

void FriendRow::setData(FriendEntry entry) {
  data_ = std::move(entry);
  // Read from data_ from here on, because entry has been moved from.
  const FriendEntry& friendEntry = *data_;
  // An empty name, like 0 chips below, leaves the field with the text it already has, so a row
  // given a second entry can keep the first one's.
  if (!friendEntry.displayName.empty()) {
    displayName_->setText(friendEntry.displayName);
  }
  if (friendEntry.chips != 0) {
    money_->setText(SupportClass::formatNumber(friendEntry.chips));
  }
  avatar_->addImg(friendEntry.avatar);
  onlineStatus_->setVisible(false);
  offlineStatus_->setVisible(false);
  (friendEntry.isOnline ? onlineStatus_ : offlineStatus_)->setVisible(true);
}

void FriendRow::openProfile() const {
  if (!data_) {
    return;
  }
  auto profile = std::make_shared<UserProfileWindow>(UserProfileWindow::NORMAL_FORM);
  profile->setUserId(data_->uid);
  // True without a lookup, because the row stands for an entry of the friends list; a feed row has
  // to search that list first.
  profile->setIsFriend(true);
  WindowLayer::getInstance()->openWindow(profile);
}

}  // namespace quintara::game
