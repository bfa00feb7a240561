#pragma once
// One friend of the friends list ("zFriendRow"): name, chips, picture and online state of the
// entry given to setData(). Releasing the picture opens that friend's profile in the window
// layer. Rows are rebuilt on every drawing of the list and keep no state of their own.

#include <memory>
#include <optional>
#include <string>

#include "game/model/FriendEntry.h"
#include "game/view/BaseView.h"

namespace quintara::runtime {
class TextField;
}

namespace quintara::game {

class Avatar;

class FriendRow : public BaseView {
 public:
  FriendRow();
  std::string className() const override { return "FriendRow"; }

  // The entry shown; none until setData().
  const std::optional<FriendEntry>& data() const { return data_; }
  void setData(FriendEntry entry);

 private:
  void openProfile() const;

  std::shared_ptr<runtime::TextField> displayName_, money_;
  std::shared_ptr<Avatar> avatar_;
  runtime::Node::Ptr onlineStatus_, offlineStatus_;
  std::optional<FriendEntry> data_;
  runtime::Subscription avatarRelease_;
};

}  // namespace quintara::game
