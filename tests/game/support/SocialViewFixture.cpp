/*
 * Brings the protocol client into the lobby room and gives tests short ways to act on the social
 * views. The constructor does the whole sign-in, so a test body starts with a joined room and no
 * friend list or feeds. From there a test fills the hub's lists, taps nodes through the stage's
 * pointer input, and reads what the peer received.
 */
#include "tests/game/support/SocialViewFixture.h"

#include "game/ScreenGeometry.h"
#include "game/view/window/UserProfileWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Stage.h"

namespace quintara::game::testing {

// The geometry is in the hub before the first connection, so whatever is built from then on can
// read it. The join answer is scripted before joinLobbyRoom, since the wait for joinLobbySuccess
// needs the peer's reply.
SocialViewFixture::SocialViewFixture(int screenWidth, int screenHeight) {
  const ScreenGeometry geometry = ScreenGeometry::fromScreen(screenWidth, screenHeight);
  hub.realStageWidth = geometry.realStageWidth;
  hub.realStageHeight = geometry.realStageHeight;
  hub.stageRatio = geometry.stageRatio;
  hub.deltaWidth = geometry.deltaWidth;
  answerJoinsWith(net::Room{3, "QXRoom"});
  connectAndLogIn(net::User{42, "42", {}});
  command.joinLobbyRoom();
  pump([&] { return countOf("joinLobbySuccess") > 0; });
  // Neither list received yet, whatever the sign-in brought.
  hub.setFriendList(nullptr);
  hub.setFriendFeeds(nullptr);
}

void SocialViewFixture::tap(const runtime::Node& node) {
  // The centre comes from the stage bounds: x 100 with width 40 is pressed at 120. Whatever lies
  // on top at that point takes the press, as with a real touch.
  const runtime::Rect b = node.bounds();
  const runtime::Point centre{b.x + b.width / 2, b.y + b.height / 2};
  harness.stage().pointerDown(centre);
  harness.stage().pointerUp(centre);
}

std::size_t SocialViewFixture::sent(const std::string& command) {
  // Called for its wait, not its result: it returns once a marker request has reached the peer, so
  // requests still on their way are counted too.
  lastRequestFrame(command);
  return requestCount(command);
}

std::vector<std::shared_ptr<UserProfileWindow>> SocialViewFixture::profileWindows() {
  std::vector<std::shared_ptr<UserProfileWindow>> windows;
  for (const auto& child : WindowLayer::getInstance()->children()) {
    // The layer can hold other windows as well; for those the cast gives null and they are
    // skipped. The order of the children is kept.
    if (auto profile = std::dynamic_pointer_cast<UserProfileWindow>(child)) {
      windows.push_back(std::move(profile));
    }
  }
  return windows;
}

void SocialViewFixture::sendGiftFromProfile() {
  net::TypedObject gameInfo;
  gameInfo.putLong("chips", 500).putLong("biggestWon", 0).putInt("jackpots", 0);
  gameInfo.putBool("sendGift", true);
  net::TypedObject userInfo;
  userInfo.putString("displayName", "Ada").putString("avatar", "");
  net::TypedObject answer;
  answer.putBool("success", true).putObject("gameInfo", gameInfo).putObject("userInfo", userInfo);
  // The answer is handled before deliver returns, so the button is looked up in its updated state.
  deliver("getProfile", answer);
  const auto windows = profileWindows();
  // A failed ASSERT leaves only this helper; the calling test records the failure and runs on.
  ASSERT_FALSE(windows.empty());
  const runtime::Node::Ptr button = windows.back()->contentNode()->findPath("sendGiftButton");
  ASSERT_TRUE(button && button->visibleOnStage());
  tap(*button);
}

std::shared_ptr<FeedEntry> SocialViewFixture::feed(int id, std::string code, std::string data,
                                                   int refUserId, std::string refName) {
  auto entry = std::make_shared<FeedEntry>();
  entry->id = id;
  entry->ago = 120;
  entry->refUserId = refUserId;
  entry->refName = std::move(refName);
  entry->refAvatar = "";
  entry->code = std::move(code);
  entry->data = std::move(data);
  return entry;
}

FriendEntry SocialViewFixture::friendEntry(std::string uid, std::string name, double chips,
                                           bool online) {
  FriendEntry entry;
  entry.uid = std::move(uid);
  entry.displayName = std::move(name);
  entry.isOnline = online;
  entry.chips = chips;
  return entry;
}

void SocialViewFixture::setFeeds(std::vector<std::shared_ptr<FeedEntry>> entries) {
  hub.setFriendFeeds(std::make_shared<FeedList>(std::move(entries)));
}

void SocialViewFixture::setFriends(std::vector<FriendEntry> entries) {
  hub.setFriendList(std::make_shared<FriendList>(std::move(entries)));
}

}  // namespace quintara::game::testing
