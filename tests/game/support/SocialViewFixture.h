#pragma once
// What the friends window's tests share: the protocol client signed in to the scripted peer and
// in the lobby room (so the views' requests leave and can be read back), the screen measured as
// the shell measures it, taps at a node's centre, and feed and friend entries made in one line.

#include <memory>
#include <string>
#include <vector>

#include "game/model/FeedEntry.h"
#include "game/model/FriendEntry.h"
#include "runtime/Node.h"
#include "tests/game/support/ProtocolFixture.h"

namespace quintara::game {
class UserProfileWindow;
}

namespace quintara::game::testing {

class SocialViewFixture : public ProtocolFixture {
 public:
  explicit SocialViewFixture(int screenWidth = 1280, int screenHeight = 720);

  // A press and a release at the node's centre on the stage.
  void tap(const runtime::Node& node);
  // How many requests of that command the peer has received, once everything sent so far has
  // reached it.
  std::size_t sent(const std::string& command);
  // The profile windows open in the window layer, bottom to top.
  static std::vector<std::shared_ptr<UserProfileWindow>> profileWindows();
  // Answers the profile request of the topmost profile window (a gift allowed) and releases its
  // gift button.
  void sendGiftFromProfile();

  static std::shared_ptr<FeedEntry> feed(int id, std::string code, std::string data = "{}",
                                         int refUserId = 1001, std::string refName = "Ada");
  static FriendEntry friendEntry(std::string uid, std::string name, double chips, bool online);
  // Sets the hub's lists (dispatching their events).
  void setFeeds(std::vector<std::shared_ptr<FeedEntry>> entries);
  void setFriends(std::vector<FriendEntry> entries);
};

}  // namespace quintara::game::testing
